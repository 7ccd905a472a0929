// The floor of `cx40215-cli plan apply PLAN --dry-run` against a program folder
// that holds every row's configuration, and of `plan export`: the sheet read
// and each row's cells checked (the header's columns found, an address of four
// numbers up to 255, a node up to 63, a bit rate of the list, a device list of
// numbers and ranges below 64), then each row's ParGen.xml and DALI_Access.xml
// read whole and parsed (pugixml), on as many threads as asked, and nothing
// else: no check of the values against each other, no image, no output.
//   cx_floor_check PROJECTS_FOLDER PLAN WORKERS
#include <pugixml.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

bool Read_Whole(const std::string& path, std::string& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st{};
  bool ok = ::fstat(fd, &st) == 0;
  out.resize(ok ? static_cast<size_t>(st.st_size) : 0);
  size_t done = 0;
  while (ok && done < out.size()) {
    const ssize_t n = ::read(fd, &out[done], out.size() - done);
    ok = n > 0;
    done += ok ? static_cast<size_t>(n) : 0;
  }
  ::close(fd);
  return ok;
}

bool Number_Up_To(const std::string& text, long most) {
  if (text.empty() || text.size() > 3) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return std::strtol(text.c_str(), nullptr, 10) <= most;
}

bool Address(const std::string& text) {
  size_t start = 0;
  for (int part = 0; part < 4; ++part) {
    const size_t dot = text.find('.', start);
    if ((dot == std::string::npos) != (part == 3)) return false;
    if (!Number_Up_To(text.substr(start, dot == std::string::npos ? std::string::npos : dot - start), 255)) return false;
    start = dot + 1;
  }
  return true;
}

bool Device_List(const std::string& text) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of(", ", start);
    if (end == std::string::npos) end = text.size();
    const std::string item = text.substr(start, end - start);
    const size_t dash = item.find('-');
    if (dash == std::string::npos ? !Number_Up_To(item, 63)
                                  : !Number_Up_To(item.substr(0, dash), 63) || !Number_Up_To(item.substr(dash + 1), 63))
      return false;
    start = end + 1;
  }
  return true;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out(1);
  for (char c : line)
    if (c == ',') out.emplace_back();
    else if (c != '\r') out.back() += c;
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const std::string projects = argv[1];
  std::string sheet;
  if (!Read_Whole(argv[2], sheet)) return 1;
  std::vector<std::string> lines;
  for (size_t start = 0; start < sheet.size();) {
    size_t end = sheet.find('\n', start);
    if (end == std::string::npos) end = sheet.size();
    lines.push_back(sheet.substr(start, end - start));
    start = end + 1;
  }
  if (lines.empty()) return 1;
  const std::vector<std::string> header = Fields(lines[0]);
  int name = -1, ip = -1, node = -1, baud = -1, dali = -1;
  for (size_t i = 0; i < header.size(); ++i) {
    const int k = static_cast<int>(i);
    if (header[i] == "Name") name = k;
    if (header[i] == "IP") ip = k;
    if (header[i] == "Node") node = k;
    if (header[i] == "Baudrate") baud = k;
    if (header[i] == "DALI") dali = k;
  }
  if (name < 0) return 1;
  std::vector<std::string> names;
  for (size_t r = 1; r < lines.size(); ++r) {
    if (lines[r].empty()) continue;
    const std::vector<std::string> f = Fields(lines[r]);
    auto cell = [&f](int k) { return k >= 0 && static_cast<size_t>(k) < f.size() ? f[static_cast<size_t>(k)] : std::string(); };
    const std::string b = cell(baud);
    if (cell(name).empty() || (ip >= 0 && !Address(cell(ip))) || (node >= 0 && !Number_Up_To(cell(node), 63)) ||
        (baud >= 0 && b != "125K" && b != "250K" && b != "500K") || (dali >= 0 && !cell(dali).empty() && !Device_List(cell(dali))))
      return 1;
    names.push_back(cell(name));
  }
  std::atomic<size_t> next{0};
  std::atomic<int> failed{0};
  auto work = [&] {
    std::string bytes;
    for (size_t i; (i = next++) < names.size();)
      for (const char* file : {"ParGen.xml", "DALI_Access.xml"}) {
        pugi::xml_document doc;
        if (!Read_Whole(projects + "/" + names[i] + "/" + file, bytes) || !doc.load_buffer(bytes.data(), bytes.size()))
          failed = 1;
      }
  };
  std::vector<std::thread> threads;
  for (int k = 1; k < std::atoi(argv[3]); ++k) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  return failed;
}
