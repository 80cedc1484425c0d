// Styled text on disk: the file holds the characters as plain UTF-8 (a plain read gives exactly
// the text), and an extended attribute beside them holds the style runs, one line per run:
//   <characters>\t<font>\t<size>\t<b><i><u>\t<red>,<green>,<blue>
#include <sys/xattr.h>

#include <cerrno>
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

std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string EncodeRuns(const std::vector<StyleRun>& runs) {
  std::ostringstream out;
  for (auto& r : runs) {
    const TextStyle& s = r.style;
    out << DecodeUtf8(r.text).size() << '\t' << Escape(s.font) << '\t' << s.size << '\t'
        << (s.bold ? 'b' : '-') << (s.italic ? 'i' : '-') << (s.underline ? 'u' : '-') << '\t'
        << int(s.color.red) << ',' << int(s.color.green) << ',' << int(s.color.blue) << '\n';
  }
  return out.str();
}

// Style runs over `text`; nothing when the attribute does not describe exactly this text.
std::optional<std::vector<StyleRun>> DecodeRuns(const std::string& encoded,
                                                const std::string& text) {
  std::u32string chars = DecodeUtf8(text);
  std::vector<StyleRun> runs;
  std::istringstream in(encoded);
  std::string line;
  size_t at = 0;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string count, font, size, flags, color;
    if (!std::getline(f, count, '\t') || !std::getline(f, font, '\t') ||
        !std::getline(f, size, '\t') || !std::getline(f, flags, '\t') || !std::getline(f, color) ||
        flags.size() != 3)
      return std::nullopt;
    try {
      size_t n = std::stoul(count);
      if (n > chars.size() - at) return std::nullopt;
      TextStyle s;
      s.font = Unescape(font);
      s.size = std::stod(size);
      s.bold = flags[0] == 'b';
      s.italic = flags[1] == 'i';
      s.underline = flags[2] == 'u';
      int r = 0, g = 0, b = 0;
      char c1 = 0, c2 = 0;
      std::istringstream cs(color);
      if (!(cs >> r >> c1 >> g >> c2 >> b)) return std::nullopt;
      s.color = Color{uint8_t(r), uint8_t(g), uint8_t(b)};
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
  if (WriteFileAtomically(path_, text, {{kStyles, EncodeRuns(field.StyledText())}})) return true;
  if (errno != ENOTSUP) return Fail("save " + path_);
  // A file system without extended attributes keeps the text alone.
  if (WriteFileAtomically(path_, text)) return true;
  return Fail("save " + path_);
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
  if (auto runs = DecodeRuns(attr, text)) {
    field.SetStyledText(*runs);
  } else {
    // No styles kept (or not for this text): the text in the field's own style.
    field.SetText(text);
  }
  return true;
}

}  // namespace gui
