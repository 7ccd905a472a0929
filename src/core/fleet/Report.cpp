#include "fleet/Report.h"

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "common/File_Read.h"
#include "image/Image_Builder.h"
#include "image/Image_Import.h"
#include "text/Entries.h"
#include "shell/Identity.h"
#include "shell/Projects.h"
#include "lang/Message_Text.h"

namespace {

std::string Html(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Row(const std::string& name, const std::string& value) {
  return "<tr><th>" + Html(name) + "</th><td>" + Html(value) + "</td></tr>\n";
}

// The 64 short addresses, eight by eight; a selected one is filled and shows
// its output bytes.
std::string Address_Picture(const DALI_Selection& selection) {
  const int cell_w = 84, cell_h = 36;
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(8 * cell_w + 2) +
                    "\" height=\"" + std::to_string(8 * cell_h + 2) + "\" role=\"img\" aria-label=\"DALI short addresses\">\n";
  int before = 0;
  for (int n = 0; n < DALI_Devices; ++n) {
    const int x = 1 + (n % 8) * cell_w, y = 1 + (n / 8) * cell_h;
    const bool on = selection[static_cast<size_t>(n)];
    svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" + std::to_string(cell_w - 4) +
           "\" height=\"" + std::to_string(cell_h - 4) + "\" rx=\"4\" class=\"" + (on ? "on" : "off") + "\"/>\n";
    svg += "<text x=\"" + std::to_string(x + 6) + "\" y=\"" + std::to_string(y + 15) + "\" class=\"n\">" +
           std::to_string(n) + "</text>\n";
    if (on) {
      const int first = DALI_Record_Size * before++;
      svg += "<text x=\"" + std::to_string(x + 6) + "\" y=\"" + std::to_string(y + 28) + "\" class=\"b\">bytes " +
             std::to_string(first) + "-" + std::to_string(first + DALI_Record_Size - 1) + "</text>\n";
    }
  }
  return svg + "</svg>\n";
}

}  // namespace

std::string Local_Time(std::chrono::system_clock::time_point t) {
  const std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &tt);
#else
  localtime_r(&tt, &local);
#endif
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

Result<std::vector<Report_Entry>> Report_Entries(const Comon_State& state, const std::vector<std::string>& names) {
  std::vector<Report_Entry> entries;
  Comon_State st = state;
  for (const std::string& name : names) {
    if (!Configuration_Exists(st, name))
      return Result<std::vector<Report_Entry>>::Failure(name + ": " + st.Lang(Msg_Project_Not_Valid), Failure_Kind::Refused);
    Open_Configuration(st, name);
    Report_Entry e;
    e.Name = name;
    const Stated_Par_Gen stated = Read_Stated_Par_Gen(st.File_ParGen, st.File_DALI_Access);
    if (stated.Status.Failed()) return Result<std::vector<Report_Entry>>::Failure_Of(stated.Status);
    e.Values = stated.Values;
    e.Has_Par_Gen = stated.Has_File;
    e.Selection = stated.Selection;
    const std::vector<uint8_t>& now = stated.Image;
    Par_Block block;
    std::copy(now.begin(), now.begin() + Par_Block_Size, block.Bytes.begin());
    e.Checksum = block.Field(Block_Field::Checksum);
    const std::string bank = Bank_Bin_Path(st.Dir_Project);
    if (const Result<std::string> on_disk = Read_Bounded_File(To_Path(bank), Image_File_Limit); on_disk.Ok()) {
      e.Image_On_Disk = true;
      e.Image_Current = on_disk.Value() == std::string(now.begin(), now.end());
      std::error_code ec;
      const auto written = std::filesystem::last_write_time(To_Path(bank), ec);
      if (!ec)
        e.Image_Time = Local_Time(std::chrono::time_point_cast<std::chrono::system_clock::duration>(
            written - decltype(written)::clock::now() + std::chrono::system_clock::now()));
    }
    entries.push_back(std::move(e));
  }
  return entries;
}

std::string Report_Html(const std::vector<Report_Entry>& entries, const std::string& made_at) {
  std::string h =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + Html(Const_Code_SW) +
      " configurations</title>\n<style>\n"
      "body { font-family: 'DejaVu Sans', Verdana, Arial, sans-serif; font-size: 10pt; color: #222; margin: 1.5em; }\n"
      "section { page-break-after: always; break-after: page; }\n"
      "section:last-of-type { page-break-after: auto; break-after: auto; }\n"
      "h1 { font-size: 16pt; margin: 0 0 0.2em 0; overflow-wrap: anywhere; } h2 { font-size: 12pt; margin: 0.8em 0 0.3em 0; }\n"
      ".who { color: #666; margin-bottom: 0.8em; }\n"
      "table { border-collapse: collapse; margin-bottom: 0.5em; }\n"
      "th, td { border: 1px solid #bbb; padding: 1px 8px; text-align: left; }\n"
      "table.maps { font-size: 9pt; } table.maps td, table.maps th { padding: 0 6px; white-space: nowrap; }\n"
      "h1.long { font-size: 10pt; }\n"
      "th { background: #f8f7ed; font-weight: normal; }\n"
      "svg .on { fill: #ffec78; stroke: #a08000; } svg .off { fill: #fff; stroke: #ccc; }\n"
      "svg .n { font-size: 12px; font-weight: bold; } svg .b { font-size: 10px; }\n"
      "@page { size: A4; margin: 12mm; }\n"
      "@media print { body { margin: 0; } }\n"
      "</style>\n</head>\n<body>\n";
  for (const Report_Entry& e : entries) {
    const Par_Gen_Texts& v = e.Values;
    int devices = 0;
    for (bool on : e.Selection) devices += on ? 1 : 0;
    const int baud = Baud_Rate_Index(v[Pg::DNETS_BAUDRATE]);
    // A long name wraps at a smaller size, so the page keeps its scale and holds the rest.
    h += std::string("<section>\n<h1") + (e.Name.size() > 40 ? " class=\"long\"" : "") + ">" + Html(e.Name) + "</h1>\n<div class=\"who\">" + Html(Const_Desc_SW) + " &middot; " +
         Html(Const_Code_SW) + " &middot; configurator " + Html(Version_SW) + " &middot; report of " + Html(made_at) +
         "</div>\n";
    h += "<h2>Communication parameters</h2>\n";
    if (!e.Has_Par_Gen) h += "<p>" + Html(No_Par_Gen_Note) + ".</p>\n";
    h += "<table>\n" + Row("IP address", Dotted_Address(v, Pg::MTCPs_IP1)) +
         Row("Subnet mask", Dotted_Address(v, Pg::MTCPs_SUB1)) +
         Row("Gateway", v[Pg::MTCPs_EN_GAT] == "1" ? Dotted_Address(v, Pg::MTCPs_GAT1) : "none") +
         Row("DeviceNet node address", v[Pg::DNETS_ID_DEV]) +
         Row("DeviceNet bit rate", baud >= 0 ? Baud_Rate_Items[baud] : v[Pg::DNETS_BAUDRATE]) +
         Row("DeviceNet input bytes", v[Pg::DNETS_NB_IN]) +
         Row("DeviceNet output bytes", std::to_string(DALI_Output_Size(devices))) +
         Row("DALI console port", v[Pg::DALI_CONSOLE_PORT]) + Row("DALI-2", v[Pg::DALI_ENABLE_DALI_2] == "1" ? "on" : "off") +
         "</table>\n";
    h += "<h2>DALI devices (" + std::to_string(devices) + " of 64)</h2>\n" + Address_Picture(e.Selection);
    // The maps table, four devices a row, so 56 of them still fit the page.
    constexpr int Per_Row = 4;
    h += "<h2>DeviceNet output data</h2>\n<table class=\"maps\">\n<tr>";
    for (int k = 0; k < Per_Row; ++k) h += "<th>DALI address</th><th>Output bytes</th>";
    h += "</tr>\n";
    int before = 0;
    for (int n = 0; n < DALI_Devices; ++n) {
      if (!e.Selection[static_cast<size_t>(n)]) continue;
      const int first = DALI_Record_Size * before;
      if (before % Per_Row == 0) h += "<tr>";
      h += "<td>" + std::to_string(n) + "</td><td>" + std::to_string(first) + " to " +
           std::to_string(first + DALI_Record_Size - 1) + "</td>";
      if (++before % Per_Row == 0) h += "</tr>\n";
    }
    if (before % Per_Row != 0) h += "</tr>\n";
    h += "</table>\n";
    char checksum[16];
    std::snprintf(checksum, sizeof checksum, "0x%08X", e.Checksum);
    h += "<h2>Configuration image</h2>\n<table>\n" + Row("Checksum", checksum) +
         Row("bank.bin", !e.Image_On_Disk ? "not built" : e.Image_Current ? "built " + e.Image_Time
                                                                          : "built " + e.Image_Time + ", older than the files") +
         "</table>\n</section>\n";
  }
  return h + "</body>\n</html>\n";
}
