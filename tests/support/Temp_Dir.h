#pragma once

#include <string>

// A fresh folder for one test, removed with everything in it afterwards.
class Temp_Dir {
 public:
  Temp_Dir();
  ~Temp_Dir();
  Temp_Dir(const Temp_Dir&) = delete;
  Temp_Dir& operator=(const Temp_Dir&) = delete;

  const std::string& Path() const { return Dir; }
  std::string File(const std::string& name) const;

 private:
  std::string Dir;
};

std::string Read_File(const std::string& path);
void Write_File(const std::string& path, const std::string& bytes);
