// Stands in for a character map program: records how it was started to the file named by
// WINASSIST_CHARMAP_RECORD, then exits.
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int, char** argv) {
  const char* out = std::getenv("WINASSIST_CHARMAP_RECORD");
  if (out == nullptr) return 1;
  std::string fds;
  if (DIR* d = opendir("/proc/self/fd")) {
    int own = dirfd(d);
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] == '.' || std::atoi(e->d_name) == own) continue;
      fds += fds.empty() ? "" : ",";
      fds += e->d_name;
    }
    closedir(d);
  }
  // Written whole and renamed into place, so a reader never sees half of it.
  std::string tmp = std::string(out) + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "w");
  if (f == nullptr) return 1;
  std::fprintf(f, "pid=%d\nargv0=%s\nfds=%s\n", static_cast<int>(getpid()), argv[0], fds.c_str());
  std::fclose(f);
  return std::rename(tmp.c_str(), out) == 0 ? 0 : 1;
}
