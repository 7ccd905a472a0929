#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "dali/DALI_Access.h"
#include "text/Result.h"
#include "params/Par_Gen.h"
#include "shell/UComon.h"

// One configuration as the hand-over report shows it.
struct Report_Entry {
  std::string Name;
  Par_Gen_Texts Values;         // as the image gets them (Read_Stated_Par_Gen)
  bool Has_Par_Gen = true;      // false: no ParGen.xml yet, the values are the image's own
  DALI_Selection Selection{};
  uint32_t Checksum = 0;        // of the image the files give now
  bool Image_On_Disk = false;   // bin/bank.bin is there
  bool Image_Current = false;   // and holds that image
  std::string Image_Time;       // when bank.bin was written, "YYYY-MM-DD HH:MM" (local time)
};

// The entries of Names, each as its image gets it, with the checksum of the
// image its files give now and whether bank.bin holds that image. A name that
// is no configuration is Refused (the catalogue's
// message after the name), a file that cannot be read with its own failure.
Result<std::vector<Report_Entry>> Report_Entries(const Comon_State& st, const std::vector<std::string>& names);

// "YYYY-MM-DD HH:MM" of a moment, in local time.
std::string Local_Time(std::chrono::system_clock::time_point t);

// A self-contained HTML document (no external resource, no script): per
// configuration its identity, communication parameters, DeviceNet sizes, a
// picture of the 64 DALI short addresses with each selected device's output
// bytes, the maps table and the image's checksum; one configuration per A4 page.
std::string Report_Html(const std::vector<Report_Entry>& entries, const std::string& made_at);
