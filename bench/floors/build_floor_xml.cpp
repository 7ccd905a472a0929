// The floor of `cx40215-cli build NAME` with the parsing every build does:
// cx_floor_build's work (both files read whole, an image of the tool's size
// written through a temporary file with the same two flushes), each file also
// parsed into a document with pugixml, as the tool reads them.
//   cx_floor_build_xml PROJECT_FOLDER
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <pugixml.hpp>

namespace {

bool Parse_Whole(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::string text;
  char buffer[65536];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
  close(fd);
  if (got < 0) return false;
  pugi::xml_document doc;
  return doc.load_buffer(text.data(), text.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string folder = argv[1];
  if (!Parse_Whole(folder + "/ParGen.xml") || !Parse_Whole(folder + "/DALI_Access.xml")) return 1;
  const std::string bin = folder + "/bin", temp = bin + "/.floor.tmp", path = bin + "/bank.bin";
  unsigned char image[2214];
  std::memset(image, 0x5A, sizeof image);
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0 || write(fd, image, sizeof image) != static_cast<ssize_t>(sizeof image) || fsync(fd) != 0) return 1;
  close(fd);
  if (rename(temp.c_str(), path.c_str()) != 0) return 1;
  const int dir = open(bin.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0 || fsync(dir) != 0) return 1;
  close(dir);
  std::puts(path.c_str());
  return 0;
}
