#include "core/fleet/Report.h"

#include <cstdio>
#include <iterator>
#include <ctime>
#include <filesystem>

#include "core/fleet/Converter_State.h"
#include "core/system/File_Read.h"
#include "core/system/Local_Time.h"
#include "core/image/Image_Builder.h"
#include "core/image/Stated_Par_Gen.h"
#include "core/params/Parameter_Groups.h"
#include "core/text/Entries.h"
#include "core/program/Identity.h"
#include "core/program/Projects.h"
#include "core/lang/Message_Text.h"
#include "core/text/Str_Util.h"
#include "core/text/Sha256.h"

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
                    "\" height=\"" + std::to_string(8 * cell_h + 2) + "\" role=\"img\" aria-label=\"" +
                    Html(Message_Text(Msg_Report_Address_Picture)) + "\">\n";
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
      svg += "<text x=\"" + std::to_string(x + 6) + "\" y=\"" + std::to_string(y + 28) + "\" class=\"b\">" +
             Html(Message_Text(Msg_Report_Bytes, {std::to_string(first), std::to_string(first + DALI_Record_Size - 1)})) +
             "</text>\n";
    }
  }
  return svg + "</svg>\n";
}

}  // namespace

std::string Local_Time(std::chrono::system_clock::time_point t) {
  return Local_Time_Text(std::chrono::system_clock::to_time_t(t), "%Y-%m-%d %H:%M");
}

Result<std::vector<Report_Entry>> Report_Entries(const Comon_State& state, const std::vector<std::string>& names,
                                                 const std::function<void(size_t done, size_t total)>& progress) {
  std::vector<Report_Entry> entries;
  Comon_State st = state;
  for (const std::string& name : names) {
    if (progress) progress(entries.size(), names.size());
    if (!Configuration_Exists(st, name))
      return Result<std::vector<Report_Entry>>::Failure(Message::Joined("%1: %2", {name, No_Configuration(st, name)}),
                                                        Failure_Kind::Refused);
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
      e.Image_Sha256 = Sha256_Hex(on_disk.Value());
      e.Image_Current = on_disk.Value() == std::string(now.begin(), now.end());
      if (std::time_t written = 0; File_Changed_At(To_Path(bank), written))
        e.Image_Time = Local_Time(std::chrono::system_clock::from_time_t(written));
    }
    Result<std::vector<Update_Attempt>> updates = Read_Update_Log(st.Dir_Project);
    if (!updates.Ok()) return Result<std::vector<Report_Entry>>::Failure_Of(updates);
    e.Updates = std::move(updates.Value());
    e.Record_Owner = File_Owner_Name(Update_Log_Path(st.Dir_Project));
    entries.push_back(std::move(e));
  }
  return entries;
}

std::string Local_Time_Zone() {
  const std::time_t now = std::time(nullptr);
  const std::string name = Local_Time_Text(now, "%Z");
  const std::string zone = "UTC" + Utc_Offset_Text(now);
  return !name.empty() && name != "UTC" ? zone + " (" + name + ")" : zone;
}

namespace {

std::string T(int entry, std::initializer_list<std::string_view> args = {}) { return Message_Text(entry, args); }

// How an attempt ended, in the language in use.
std::string Outcome_Text(const Update_Attempt& a) { return Text_Of(Outcome_Message(a)); }

std::string Option_Text(int option) { return T(Msg_Update_Option_First + (option >= 0 && option <= 2 ? option : 0)); }

// The CSS text of "Page %1 of %2", the numbers as the printer counts them.
std::string Page_Counter_Css(const std::string& format) {
  std::string css;
  std::string run;
  auto flush = [&] {
    if (run.empty()) return;
    std::string quoted = "\"";
    for (char c : run) quoted += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    css += quoted + "\" ";
    run.clear();
  };
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == '1' || format[i + 1] == '2')) {
      flush();
      css += format[i + 1] == '1' ? "counter(page) " : "counter(pages) ";
      ++i;
    } else {
      run += format[i];
    }
  }
  flush();
  return css;
}

// The image's table and the last update's, beside the parameters.
std::string Image_And_Update(const Report_Entry& e) {
  auto sha_row = [](const std::string& sha) {
    return "<tr><th>" + Html(T(Msg_Report_Sha256)) + "</th><td class=\"sha\">" + Html(sha) + "</td></tr>\n";
  };
  char checksum[16];
  std::snprintf(checksum, sizeof checksum, "0x%08X", e.Checksum);
  const std::string built = !e.Image_On_Disk  ? T(Msg_Report_Not_Built)
                            : e.Image_Current ? T(Msg_Report_Built, {e.Image_Time})
                                              : T(Msg_Report_Built_Older, {e.Image_Time});
  std::string h = "<h2>" + Html(T(Msg_Report_Image)) + "</h2>\n<table>\n" + Row(T(Msg_Report_Checksum), checksum) +
                  Row("bank.bin", built) + (e.Image_On_Disk ? sha_row(e.Image_Sha256) : std::string()) + "</table>\n";
  h += "<h2>" + Html(T(Msg_Report_Last_Update)) + "</h2>\n";
  if (e.Updates.empty()) return h + "<p>" + Html(T(Msg_Report_Never_Updated)) + "</p>\n";
  const Update_Attempt& last = e.Updates.back();
  return h + "<table>\n" + Row(T(Msg_Report_Time), last.Time) + Row(T(Msg_Report_Target), last.Address) +
         Row(T(Msg_Report_Option), Option_Text(last.Option)) + Row(T(Msg_Report_Outcome), Outcome_Text(last)) +
         (last.Sha256.empty() ? std::string() : sha_row(last.Sha256)) + "</table>\n";
}

}  // namespace

std::string Report_Html(const std::vector<Report_Entry>& entries, const Report_Heading& heading) {
  std::string h =
      "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + Html(Const_Code_SW) + " - " +
      Html(T(Msg_Report_Title)) + "</title>\n<style>\n"
      "body { font-family: 'DejaVu Sans', Verdana, Arial, sans-serif; font-size: 10pt; color: #222; margin: 1.5em; }\n"
      "section { page-break-after: always; break-after: page; }\n"
      "section:last-of-type { page-break-after: auto; break-after: auto; }\n"
      "h1 { font-size: 16pt; margin: 0 0 0.2em 0; overflow-wrap: anywhere; } h2 { font-size: 12pt; margin: 0.6em 0 0.3em 0; }\n"
      ".who { color: #666; margin-bottom: 0.4em; } .who .f { margin-right: 1.2em; white-space: nowrap; } .who b { color: #222; font-weight: normal; }\n"
      // The parameters keep their width, values whole; the image and update column takes the rest and
      // wraps what is longer than it (a refusal's reason, a path), so no text pushes another aside.
      ".two { display: flex; gap: 1.5em; align-items: flex-start; } .two > div { min-width: 0; }\n"
      ".two > div:first-child { flex: none; } .two > div:first-child td { white-space: nowrap; }\n"
      ".two > div:last-child { flex: 1 1 0; } .two > div:last-child table { width: 100%; }\n"
      ".two > div:last-child td { overflow-wrap: anywhere; } .two > div:last-child th { width: 1%; white-space: nowrap; }\n"
      "table { border-collapse: collapse; margin-bottom: 0.4em; }\n"
      "th, td { border: 1px solid #bbb; padding: 1px 8px; text-align: left; }\n"
      "table.maps { font-size: 9pt; } table.maps td, table.maps th { padding: 0 6px; white-space: nowrap; }\n"
      "table.log { font-size: 8pt; } table.log td { overflow-wrap: anywhere; } table.log td.k { white-space: nowrap; }\n"
      "@page appendix { size: A4 landscape; } section.appendix { page: appendix; }\n"
      "td.sha { font-family: 'DejaVu Sans Mono', monospace; font-size: 8pt; word-break: break-all; }\n"
      ".sign { display: flex; gap: 2em; margin-top: 1.2em; } .sign div { flex: 1; border-top: 1px solid #444; padding-top: 2px; }\n"
      "h1.long { font-size: 10pt; }\n"
      "th { background: #f8f7ed; font-weight: normal; }\n"
      "svg .on { fill: #ffec78; stroke: #a08000; } svg .off { fill: #fff; stroke: #ccc; }\n"
      "svg .n { font-size: 12px; font-weight: bold; } svg .b { font-size: 10px; }\n"
      "@page { size: A4; margin: 12mm 12mm 14mm 12mm; @bottom-right { content: " +
      Page_Counter_Css(T(Msg_Report_Page)) + "; font-size: 8pt; color: #666; } }\n"
      "@media print { body { margin: 0; } }\n"
      "</style>\n</head>\n<body>\n";
  auto field = [](int entry, const std::string& value) {
    return "<span class=\"f\">" + Html(T(entry)) + ": <b>" + Html(value) + "</b></span> ";
  };
  const std::string who = "<div class=\"who\">" + Html(T(Msg_Report_Title)) + " &middot; " + Html(Const_Desc_SW) +
                          " &middot; " + Html(Const_Code_SW) + " &middot; " + Html(T(Msg_Report_Program, {Version_SW})) +
                          "<br>" + field(Msg_Report_Site, heading.Site) + field(Msg_Report_Engineer, heading.Engineer) +
                          field(Msg_Report_Made, heading.Made_At) + field(Msg_Report_Time_Zone, heading.Time_Zone) +
                          "</div>\n";
  bool any_update = false;
  for (const Report_Entry& e : entries) {
    const Par_Gen_Texts& v = e.Values;
    int devices = 0;
    for (bool on : e.Selection) devices += on ? 1 : 0;
    // A long name wraps at a smaller size, so the page keeps its scale and holds the rest.
    h += std::string("<section>\n<h1") + (e.Name.size() > 40 ? " class=\"long\"" : "") + ">" + Html(Printable(e.Name)) + "</h1>\n" + who;
    h += "<div class=\"two\"><div>\n<h2>" + Html(T(Msg_Report_Parameters)) + "</h2>\n";
    if (!e.Has_Par_Gen) h += "<p>" + Html(T(Msg_Report_No_Par_Gen)) + ".</p>\n";
    h += "<table>\n";
    for (const Parameter_Group& g : Parameter_Groups()) h += Row(T(g.Record_Label), Text_Of(Group_Reading(g, v)));
    h += "</table>\n</div><div>\n" + Image_And_Update(e) + "</div></div>\n";
    h += "<h2>" + Html(T(Msg_Report_Devices, {std::to_string(devices)})) + "</h2>\n" + Address_Picture(e.Selection);
    // The maps table, four devices a row, so 56 of them still fit the page.
    constexpr int Per_Row = 4;
    h += "<h2>" + Html(T(Msg_Report_Output_Data)) + "</h2>\n<table class=\"maps\">\n<tr>";
    for (int k = 0; k < Per_Row; ++k)
      h += "<th>" + Html(T(Msg_Report_DALI_Address)) + "</th><th>" + Html(T(Msg_Report_Output_Bytes)) + "</th>";
    h += "</tr>\n";
    int before = 0;
    for (int n = 0; n < DALI_Devices; ++n) {
      if (!e.Selection[static_cast<size_t>(n)]) continue;
      const int first = DALI_Record_Size * before;
      if (before % Per_Row == 0) h += "<tr>";
      h += "<td>" + std::to_string(n) + "</td><td>" +
           Html(T(Msg_Report_Range, {std::to_string(first), std::to_string(first + DALI_Record_Size - 1)})) + "</td>";
      if (++before % Per_Row == 0) h += "</tr>\n";
    }
    if (before % Per_Row != 0) h += "</tr>\n";
    h += "</table>\n";
    if (!e.Updates.empty()) any_update = true;
    h += "<div class=\"sign\"><div>" + Html(T(Msg_Report_Engineer)) + "</div><div>" + Html(T(Msg_Report_Site_Manager)) +
         "</div><div>" + Html(T(Msg_Report_Date)) + "</div><div>" + Html(T(Msg_Report_Signature)) + "</div></div>\n";
    h += "</section>\n";
  }
  if (any_update) {
    h += "<section class=\"appendix\">\n<h1>" + Html(T(Msg_Report_Appendix)) + "</h1>\n" + who;
    for (const Report_Entry& e : entries) {
      if (e.Updates.empty()) continue;
      h += "<h2>" + Html(T(Msg_Report_Configuration)) + " " + Html(Printable(e.Name)) + "</h2>\n<table class=\"log\">\n<tr>";
      for (const int column : {Msg_Report_Time, Msg_Report_User, Msg_Report_Computer, Msg_Report_Version, Msg_Report_Target,
                               Msg_Report_Option, Msg_Report_Read_Back, Msg_Report_Checksum, Msg_Report_Sha256,
                               Msg_Report_Tool, Msg_Report_Outcome})
        h += "<th>" + Html(T(column)) + "</th>";
      h += "</tr>\n";
      for (const Update_Attempt& a : e.Updates) {
        h += "<tr>";
        // The program writes only a record of its user's own: a line naming someone else was put there otherwise.
        // Who, where and with what are words anyone who could write the record chose: shown escaped.
        const std::string user = e.Record_Owner.empty() || a.User == e.Record_Owner
                                     ? Printable(a.User)
                                     : T(Msg_Report_Not_Owner, {Printable(a.User), Printable(e.Record_Owner)});
        const std::string cells[] = {a.Time,
                                     user,
                                     Printable(a.Computer),
                                     Printable(a.Version),
                                     Printable(a.Address),
                                     Option_Text(a.Option),
                                     T(a.Read_Back ? Msg_Report_On : Msg_Report_Off),
                                     a.Checksum,
                                     a.Sha256,
                                     Printable(a.Tool),
                                     Outcome_Text(a)};
        for (size_t k = 0; k < std::size(cells); ++k)
          h += (k == 0 || k == 4 || k == 7 ? "<td class=\"k\">" : "<td>") + Html(cells[k]) + "</td>";
        h += "</tr>\n";
      }
      h += "</table>\n";
    }
    h += "</section>\n";
  }
  return h + "</body>\n</html>\n";
}
