#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <optional>

#include "core/dali/DALI_Access.h"
#include "core/fleet/Converter_State.h"
#include "core/text/Result.h"
#include "core/params/Par_Gen.h"
#include "core/program/Comon_State.h"
#include "core/update/Update_Log.h"

// How many configurations one printable part of a record holds: a browser
// prints a part of them to PDF in seconds, where one document of thousands of
// pages does not finish.
constexpr size_t Report_Part_Size = 200;
// How many of a configuration's latest update attempts its appendix prints;
// the ones before go into a CSV file the appendix names.
constexpr size_t Report_Appendix_Attempts = 20;

// One configuration as the commissioning record shows it.
struct Report_Entry {
  std::string Name;
  Par_Gen_Texts Values;         // as the image gets them (Read_Stated_Par_Gen)
  bool Has_Par_Gen = true;      // false: no ParGen.xml yet, the values are the image's own
  DALI_Selection Selection{};
  uint32_t Checksum = 0;        // of the image the files give now
  bool Image_On_Disk = false;   // bin/bank.bin is there
  bool Image_Current = false;   // and holds that image
  std::time_t Image_Written = 0;  // when bank.bin was written
  std::string Image_Sha256;     // of bank.bin as it lies on disk
  // The latest attempts of its update record (at most Report_Appendix_Attempts), oldest first.
  std::vector<Update_Attempt> Updates;
  size_t Earlier_Updates = 0;   // how many attempts came before those
  // What the converter holds as the files and the record say (State_Of), and
  // the parameters it was loaded with, read from the image kept of its last
  // load (none when it was never loaded or that image is not kept).
  Converter_State State;
  std::optional<Par_Gen_Texts> Loaded_Values;
  // Who owns the record's file ("" where the system does not say): a line
  // naming another user was not written by that user's program.
  std::string Record_Owner;
};

// Who made the record, where, and when; every time on its pages is shown at
// the offset from UTC that the computer's clock had at Made, the zone named once.
struct Report_Heading {
  std::string Site;
  std::string Engineer;
  std::time_t Made = 0;
};

// Configuration Name as the record shows it. Earlier, where given, is handed
// each attempt of its update record before the latest ones, oldest first.
Result<Report_Entry> Read_Report_Entry(const Comon_State& st, const std::string& name,
                                       const std::function<void(const Update_Attempt&)>& earlier = {});

// Where a record's text goes, piece by piece.
using Text_Out = std::function<Result<>(std::string_view)>;

// The commissioning record a site manager signs: self-contained HTML (no
// external resource, no script) in the language in use; per configuration one
// A4 page with its identity, communication parameters, DeviceNet sizes, a
// picture of the 64 DALI short addresses with each selected device's output
// bytes, the maps table, the image's checksum, each SHA-256 with the file it
// belongs to, its last update and how it ended (or that it was never updated),
// the site, the engineer, the time zone and a signature line per signer; every
// page numbered "page x of y"; after the pages an appendix of the latest
// update attempts. The configurations are read and their pages made on the plan's
// workers (Default_Plan_Workers), a bounded window ahead of the calling thread,
// which writes them in order as they come (Out and Progress are called on it).
//
// File empty: one document onto Out (the attempts left off the appendix are
// in each configuration's own record). Otherwise into File (atomically, each
// file of the record in place only once it is whole): more than
// Report_Part_Size configurations make File an index page naming its parts
// FILE-1.html, FILE-2.html ... (as many digits as the last part needs) beside it (the appendix of each part's
// configurations at its end); the attempts left off go into FILE-updates.csv;
// FILE.sha256 lists the SHA-256 of each of them, in the format sha256sum -c
// reads, by path relative to its folder. Every name is looked for before
// anything is written: one that is no configuration is Refused (the
// catalogue's message after the name), a file that cannot be read fails
// with its own failure. The paths written, the index (or the one document)
// first and the manifest last.
Result<std::vector<std::string>> Write_Report(const Comon_State& st, const std::vector<std::string>& names,
                                              const Report_Heading& heading, const std::string& file,
                                              const Text_Out& out,
                                              const std::function<void(size_t done, size_t total)>& progress = {});

// The markup of a record: the HTML record's, for a browser, or its print form,
// which a text engine that lays out tables but no CSS layout and no SVG (Qt's
// rich text) paginates as a browser prints the HTML: the two columns as the
// cells of a table, the 64 addresses as a table, the mark in a framed cell,
// each configuration's page and the appendix starting a new page, and the
// maps table and the appendix in sizes that fit a portrait page. The page
// numbers are left to whoever paints the pages.
enum class Report_Form { Html, Print };
// The record of Names as Write_Report writes it as one document onto Out, in the print form.
Result<> Write_Print_Report(const Comon_State& st, const std::vector<std::string>& names, const Report_Heading& heading,
                            const Text_Out& out, const std::function<void(size_t done, size_t total)>& progress = {});
