#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/dali/DALI_Access.h"
#include "core/text/Result.h"
#include "core/params/Par_Gen.h"
#include "core/program/Comon_State.h"
#include "core/update/Update_Log.h"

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
  std::string Image_Sha256;     // of bank.bin as it lies on disk
  std::vector<Update_Attempt> Updates;  // its update record, oldest first
  // Who owns the record's file ("" where the system does not say): a line
  // naming another user was not written by that user's program.
  std::string Record_Owner;
};

// Who made the record, where, and when.
struct Report_Heading {
  std::string Site;
  std::string Engineer;
  std::string Made_At;    // local time
  std::string Time_Zone;  // "UTC+01:00 (CET)"
};

// The entries of Names, each as its image gets it, with the checksum of the
// image its files give now and whether bank.bin holds that image. A name that
// is no configuration is Refused (the catalogue's
// message after the name), a file that cannot be read with its own failure.
Result<std::vector<Report_Entry>> Report_Entries(const Comon_State& st, const std::vector<std::string>& names,
                                                 const std::function<void(size_t done, size_t total)>& progress = {});

// "YYYY-MM-DD HH:MM" of a moment, in local time.
std::string Local_Time(std::chrono::system_clock::time_point t);
// The local time zone now: its offset from UTC, and its name where the system has one.
std::string Local_Time_Zone();

// The commissioning record a site manager signs, a self-contained HTML document
// (no external resource, no script) in the language in use: per configuration,
// one A4 page, its identity, communication parameters, DeviceNet sizes, a
// picture of the 64 DALI short addresses with each selected device's output
// bytes, the maps table, the image's checksum and SHA-256, its last update and
// how it ended (or that it was never updated), the site, the engineer, the time
// zone and a signature line; every page numbered "page x of y"; the update
// records' lines in an appendix.
std::string Report_Html(const std::vector<Report_Entry>& entries, const Report_Heading& heading);
