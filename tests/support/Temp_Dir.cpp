/*
 * Gives a test its own folder under the system's temporary path, deletes it with the object, and
 * reads and writes whole files as raw bytes.
 */
#include "support/Temp_Dir.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "core/system/Paths.h"

Temp_Dir::Temp_Dir() {
  std::random_device rd;
  const auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto candidate = base / ("cx40215-test-" + std::to_string(rd()));
    std::error_code ec;
    // True only if this call made the folder; a name already taken gives false, and another random
    // one is tried.
    if (std::filesystem::create_directory(candidate, ec)) {
      Dir = Path_Text(candidate);
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

Temp_Dir::~Temp_Dir() {
  std::error_code ec;
  // Tests may take write permission away; give it back so the folder can go.
  for (auto it = std::filesystem::recursive_directory_iterator(To_Path(Dir), ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  // The loop visits only what lies below Dir, so the folder itself gets its permissions here,
  // before remove_all.
  std::filesystem::permissions(To_Path(Dir), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(To_Path(Dir), ec);
}

std::string Temp_Dir::File(const std::string& name) const { return Join_Path(Dir, name); }

std::string Read_File(const std::string& path) {
  std::ifstream in(To_Path(path), std::ios::binary);
  // A file that cannot be opened gives an empty string, just as an empty file does.
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Write_File(const std::string& path, const std::string& bytes) {
  // Closed on return, so a process started afterwards can read the bytes.
  std::ofstream out(To_Path(path), std::ios::binary | std::ios::trunc);
  out << bytes;
}
