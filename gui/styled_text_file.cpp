// Styled text on disk: the file holds the characters as plain UTF-8 (a plain read gives exactly
// the text), and an extended attribute beside them holds the style runs. ext4 keeps about 4 KB of
// attributes per file, so the runs are written compactly: a first line with the fonts, then one
// line per run:
//   <characters>\t<font number>\t<size>\t<b><i><u>[\t<red>,<green>,<blue>]
#include <sys/xattr.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <sstream>

#include "gui/edit_field.h"
#include "gui/folder_item.h"
#include "gui/text_stream.h"
#include "gui/utf8.h"

namespace gui {

namespace {

constexpr const char* kStyles = "user.gui.styles";

std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\t' || c == '\n' || c == '%') {
      static const char* hex = "0123456789ABCDEF";
      out += '%';
      out += hex[(c >> 4) & 0xF];
      out += hex[c & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%HH" escapes back to bytes; anything that is not a whole escape is kept as it stands (the
// attribute is outside input: it may hold anything).
std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    int hi = -1, lo = -1;
    if (s[i] == '%' && i + 2 < s.size()) {
      hi = HexDigit(s[i + 1]);
      lo = HexDigit(s[i + 2]);
    }
    if (hi >= 0 && lo >= 0) {
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The shortest text that reads back as this very size, whatever the program's locale.
std::string SizeText(double size) {
  char text[32];
  auto [end, error] = std::to_chars(text, text + sizeof text, size);
  return error == std::errc{} ? std::string(text, end) : std::string();
}

std::string EncodeRuns(const std::vector<StyleRun>& runs) {
  std::vector<std::string> fonts;
  auto font_number = [&](const std::string& f) {
    for (size_t i = 0; i < fonts.size(); ++i) {
      if (fonts[i] == f) return i;
    }
    fonts.push_back(f);
    return fonts.size() - 1;
  };
  std::ostringstream lines;
  for (auto& r : runs) {
    const TextStyle& s = r.style;
    lines << DecodeUtf8(r.text).size() << '\t' << font_number(s.font) << '\t' << SizeText(s.size)
          << '\t' << (s.bold ? 'b' : '-') << (s.italic ? 'i' : '-') << (s.underline ? 'u' : '-');
    if (s.color != Color{}) {
      lines << '\t' << int(s.color.red) << ',' << int(s.color.green) << ',' << int(s.color.blue);
    }
    lines << '\n';
  }
  std::string out;
  for (size_t i = 0; i < fonts.size(); ++i) {
    if (i) out += '\t';
    out += Escape(fonts[i]);
  }
  out += '\n';
  out += lines.str();
  return out;
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> out;
  size_t at = 0;
  while (true) {
    size_t tab = line.find('\t', at);
    out.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
    if (tab == std::string::npos) return out;
    at = tab + 1;
  }
}

// A size read from a file: one that is not finite or lies outside 1 to kLargestTextSize would
// reach the font as it stands, so it reads as `default_size`. Nothing when the text is no number.
std::optional<double> SizeFrom(const std::string& field, double default_size) {
  double size = 0;
  // Read the way it was written, whatever the program's locale.
  auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), size);
  if (error == std::errc::invalid_argument) return std::nullopt;
  if (error != std::errc{} || !std::isfinite(size) || size < 1 || size > kLargestTextSize)
    return default_size;
  return size;
}

// Style runs over `text`; nothing when the attribute does not describe exactly this text.
std::optional<std::vector<StyleRun>> DecodeRuns(const std::string& encoded, const std::string& text,
                                                double default_size) {
  std::u32string chars = DecodeUtf8(text);
  std::istringstream in(encoded);
  std::string line;
  if (!std::getline(in, line)) return std::nullopt;
  std::vector<std::string> fonts;
  for (auto& f : SplitTabs(line)) fonts.push_back(Unescape(f));
  std::vector<StyleRun> runs;
  size_t at = 0;
  while (std::getline(in, line)) {
    auto f = SplitTabs(line);
    if (f.size() < 4 || f.size() > 5 || f[3].size() != 3) return std::nullopt;
    try {
      size_t n = std::stoul(f[0]);
      size_t font = std::stoul(f[1]);
      if (n > chars.size() - at || font >= fonts.size()) return std::nullopt;
      TextStyle s;
      s.font = fonts[font];
      auto size = SizeFrom(f[2], default_size);
      if (!size) return std::nullopt;
      s.size = *size;
      s.bold = f[3][0] == 'b';
      s.italic = f[3][1] == 'i';
      s.underline = f[3][2] == 'u';
      if (f.size() == 5) {
        int r = 0, g = 0, b = 0;
        char c1 = 0, c2 = 0;
        std::istringstream cs(f[4]);
        if (!(cs >> r >> c1 >> g >> c2 >> b)) return std::nullopt;
        s.color = Color{uint8_t(r), uint8_t(g), uint8_t(b)};
      }
      runs.push_back({EncodeUtf8(chars.substr(at, n)), s});
      at += n;
    } catch (...) {
      return std::nullopt;
    }
  }
  if (at != chars.size()) return std::nullopt;
  return runs;
}

}  // namespace

bool FolderItem::SaveStyledEditField(const EditField& field) const {
  if (path_.empty() || Directory()) {
    errno = EISDIR;
    return Fail("save " + path_);
  }
  std::string text = field.Text();
  // A document the program would not read back is not written.
  if (text.size() > TextInputStream::kMaxBytes) {
    errno = EFBIG;
    return Fail("save " + path_);
  }
  if (WriteFileAtomically(path_, text, {{kStyles, EncodeRuns(field.StyledText())}})) return true;
  // ENOTSUP: the file system keeps no attributes; E2BIG/ENOSPC: too many runs to keep. The text is
  // what the document is (a copy that drops attributes keeps only it too): saving it is a success.
  if (errno != ENOTSUP && errno != E2BIG && errno != ENOSPC) return Fail("save " + path_);
  if (!WriteFileAtomically(path_, text)) return Fail("save " + path_);
  return true;
}

bool FolderItem::OpenStyledEditField(EditField& field) const {
  auto in = OpenAsTextFile();
  if (!in) return false;
  std::string text = in->ReadAll();
  std::string attr;
  ssize_t n = ::getxattr(path_.c_str(), kStyles, nullptr, 0);
  if (n > 0) {
    attr.resize(static_cast<size_t>(n));
    n = ::getxattr(path_.c_str(), kStyles, attr.data(), attr.size());
    attr.resize(n > 0 ? static_cast<size_t>(n) : 0);
  }
  if (auto runs = DecodeRuns(attr, text, field.TextSize())) {
    field.SetStyledText(*runs);
  } else {
    // No styles kept (or not for this text): the text in the field's own style.
    field.SetText(text);
  }
  return true;
}

}  // namespace gui
