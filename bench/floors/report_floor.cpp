// The floor of `cx40215-cli report`: per configuration named in NAMES (one a
// line), its ParGen.xml and DALI_Access.xml read whole and parsed (pugixml),
// its bin/bank.bin and Update_Log.csv read whole, then its share of the bytes
// of BYTES (the record the tool wrote, its parts one after another) copied to
// OUT; OUT flushed once at the end. Nothing else: no page laid out, no hash.
// Usage: cx_floor_report PROJECTS NAMES BYTES OUT
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace {

std::string Read_Whole(const std::string& path) {
  std::string bytes;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  struct stat st{};
  if (::fstat(fd, &st) == 0) {
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::read(fd, &bytes[done], bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    bytes.resize(done);
  }
  ::close(fd);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s PROJECTS NAMES BYTES OUT\n", argv[0]);
    return 2;
  }
  const std::string projects = argv[1];
  std::vector<std::string> names;
  std::ifstream list(argv[2]);
  for (std::string line; std::getline(list, line);)
    if (!line.empty()) names.push_back(line);
  const int in = ::open(argv[3], O_RDONLY | O_CLOEXEC);
  const int out = ::open(argv[4], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (in < 0 || out < 0 || names.empty()) return 1;
  struct stat st{};
  if (::fstat(in, &st) != 0) return 1;
  const size_t total = static_cast<size_t>(st.st_size);
  std::vector<char> buffer(256u << 10);
  size_t copied = 0;
  size_t parsed = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string dir = projects + "/" + names[i];
    for (const char* file : {"/ParGen.xml", "/DALI_Access.xml"}) {
      const std::string bytes = Read_Whole(dir + file);
      pugi::xml_document doc;
      if (doc.load_buffer(bytes.data(), bytes.size())) parsed += 1;
    }
    parsed += Read_Whole(dir + "/bin/bank.bin").size() > 0 ? 1 : 0;
    parsed += Read_Whole(dir + "/Update_Log.csv").size() > 0 ? 1 : 0;
    // This configuration's share of the record's bytes.
    const size_t until = total * (i + 1) / names.size();
    while (copied < until) {
      const size_t want = std::min(buffer.size(), until - copied);
      const ssize_t n = ::read(in, buffer.data(), want);
      if (n <= 0) return 1;
      for (ssize_t done = 0; done < n;) {
        const ssize_t w = ::write(out, buffer.data() + done, static_cast<size_t>(n - done));
        if (w <= 0) return 1;
        done += w;
      }
      copied += static_cast<size_t>(n);
    }
  }
  if (::fsync(out) != 0) return 1;
  ::close(out);
  ::close(in);
  return parsed > 0 ? 0 : 1;
}
