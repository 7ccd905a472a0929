#include "core/fleet/Report.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <set>

#include "core/fleet/Converter_State.h"
#include "core/fleet/Plan_Check.h"
#include "core/system/Parallel_Work.h"
#include "core/system/Atomic_File.h"
#include "core/system/File_Read.h"
#include "core/system/Paths.h"
#include "core/text/Csv.h"
#include "core/system/Local_Time.h"
#include "core/image/Image_Builder.h"
#include "core/image/Image_Import.h"
#include "core/update/Device_Update.h"
#include "core/update/Loaded_Images.h"
#include "core/image/Stated_Par_Gen.h"
#include "core/params/Parameter_Groups.h"
#include "core/text/Entries.h"
#include "core/program/Identity.h"
#include "core/program/Projects.h"
#include "core/lang/Message_Text.h"
#include "core/text/Str_Util.h"
#include "core/text/Sha256.h"

namespace {

// Escapes both kinds of quote as well as the markup characters, so the result fits in element text
// and in a quoted attribute. It goes byte by byte, which leaves UTF-8 letters whole, as their
// bytes never equal one of these ASCII characters.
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

// Escapes both arguments itself, so callers pass plain text. Text escaped beforehand would show
// its entities, and a cell that needs markup or a class has to be built elsewhere, as sha_row
// does.
std::string Row(const std::string& name, const std::string& value) {
  return "<tr><th>" + Html(name) + "</th><td>" + Html(value) + "</td></tr>\n";
}

// The 64 short addresses, eight by eight; a selected one is filled and shows
// its output bytes. An image of its own (an SVG in the page, as a data
// address): a browser lays it out and prints it as one box, where 130 and more
// elements of the page itself cost it more than the rest of the page.
std::string Address_Picture(const DALI_Selection& selection) {
  const int cell_w = 84, cell_h = 26;
  const std::string width = std::to_string(8 * cell_w + 2), height = std::to_string(8 * cell_h + 2);
  std::string cells[2], numbers, bytes;  // the cells off and on
  int before = 0;
  for (int n = 0; n < DALI_Devices; ++n) {
    const int x = 1 + (n % 8) * cell_w, y = 1 + (n / 8) * cell_h;
    const bool on = selection[static_cast<size_t>(n)];
    cells[on] += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" + std::to_string(cell_w - 4) +
                 "\" height=\"" + std::to_string(cell_h - 4) + "\" rx=\"4\"/>";
    numbers += "<text x=\"" + std::to_string(x + 6) + "\" y=\"" + std::to_string(y + 11) + "\">" + std::to_string(n) + "</text>";
    if (on) {
      const int first = DALI_Record_Size * before++;
      bytes += "<text x=\"" + std::to_string(x + 6) + "\" y=\"" + std::to_string(y + 20) + "\">" +
               Html(Message_Text(Msg_Report_Bytes, {std::to_string(first), std::to_string(first + DALI_Record_Size - 1)})) +
               "</text>";
    }
  }
  const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" + height +
                          "\" font-family=\"DejaVu Sans, Verdana, Arial, sans-serif\">"
                          "<g fill=\"#fff\" stroke=\"#ccc\">" + cells[0] + "</g><g fill=\"#ffec78\" stroke=\"#a08000\">" + cells[1] +
                          "</g><g font-size=\"11\" font-weight=\"bold\">" + numbers + "</g><g font-size=\"9\">" + bytes + "</g></svg>";
  return "<img class=\"addresses\" width=\"" + width + "\" height=\"" + height + "\" alt=\"" +
         Html(Message_Text(Msg_Report_Address_Picture)) + "\" src=\"data:image/svg+xml;base64," + Base64(svg) + "\">\n";
}

// The same 64 addresses as a table, for a text engine that draws no SVG.
std::string Address_Table(const DALI_Selection& selection) {
  std::string h = "<table class=\"addresses\" width=\"100%\">\n";
  int before = 0;
  for (int n = 0; n < DALI_Devices; ++n) {
    if (n % 8 == 0) h += "<tr>";
    const bool on = selection[static_cast<size_t>(n)];
    h += std::string("<td width=\"12.5%\" class=\"") + (on ? "on" : "off") + "\"><b>" + std::to_string(n) + "</b>";
    if (on) {
      const int first = DALI_Record_Size * before++;
      h += "<br>" + Html(Message_Text(Msg_Report_Bytes, {std::to_string(first), std::to_string(first + DALI_Record_Size - 1)}));
    }
    h += "</td>";
    if (n % 8 == 7) h += "</tr>\n";
  }
  return h + "</table>\n";
}

}  // namespace

namespace {

// A configuration's entry; its name was found to be a configuration.
Result<Report_Entry> Read_Entry(const Comon_State& state, const std::string& name,
                                const std::function<void(const Update_Attempt&)>& earlier) {
  using Read = Result<Report_Entry>;
  Comon_State st = state;
  Open_Configuration(st, name);
  Report_Entry e;
  e.Name = name;
  const Stated_Par_Gen stated = Read_Stated_Par_Gen(st.File_ParGen, st.File_DALI_Access);
  if (stated.Status.Failed()) return Read::Failure_Of(stated.Status);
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
    if (std::time_t written = 0; File_Changed_At(To_Path(bank), written)) e.Image_Written = written;
  }
  // The latest attempts kept, a ring of them; each one before goes to Earlier as it falls out.
  // The converter's state is taken from the same reading of the record.
  std::vector<Update_Attempt> ring;
  size_t seen = 0;
  Record_Seen record;
  const Result<> read = Each_Update_Attempt(st.Dir_Project, [&](const Update_Attempt& a) {
    record.Add(a);
    if (ring.size() < Report_Appendix_Attempts) {
      ring.push_back(a);
    } else {
      Update_Attempt& oldest = ring[seen % Report_Appendix_Attempts];
      if (earlier) earlier(oldest);
      oldest = a;
    }
    ++seen;
  });
  if (!read.Ok()) return Read::Failure_Of(read);
  const size_t first = seen > Report_Appendix_Attempts ? seen % Report_Appendix_Attempts : 0;
  for (size_t i = 0; i < ring.size(); ++i) e.Updates.push_back(std::move(ring[(first + i) % ring.size()]));
  e.Earlier_Updates = seen - e.Updates.size();
  if (seen > 0) e.Record_Owner = File_Owner_Name(Update_Log_Path(st.Dir_Project));
  e.State = State_Of(state, name, stated, std::move(record));
  if (e.State.Last_Load && !e.State.Holds_Unknown)
    if (const Result<Image_Configuration> loaded = Loaded_Configuration(state, name, e.State); loaded.Ok())
      e.Loaded_Values = loaded.Value().Values;
  return e;
}

}  // namespace

Result<Report_Entry> Read_Report_Entry(const Comon_State& state, const std::string& name,
                                       const std::function<void(const Update_Attempt&)>& earlier) {
  if (!Configuration_Exists(state, name))
    return Result<Report_Entry>::Failure(Message::Joined("%1: %2", {name, No_Configuration(state, name)}), Failure_Kind::Refused);
  return Read_Entry(state, name, earlier);
}

namespace {

// Gives plain text, not HTML: what goes into the page still has to pass through Html, directly or
// by way of Row.
std::string T(int entry, std::initializer_list<std::string_view> args = {}) { return Message_Text(entry, args); }

// How an attempt ended, in the language in use.
std::string Outcome_Text(const Update_Attempt& a) { return Text_Of(Outcome_Message(a)); }

// Options 0 to 2 rely on their three messages being consecutive entries from
// Msg_Update_Option_First. A number outside that range takes the text of option 0.
std::string Option_Text(int option) { return T(Msg_Update_Option_First + (option >= 0 && option <= 2 ? option : 0)); }

// The CSS text of "Page %1 of %2", the numbers as the printer counts them.
std::string Page_Counter_Css(const std::string& format) {
  // Builds a CSS content value, whose parts are joined when separated by spaces: "Page %1 of %2"
  // becomes "Page " counter(page) " of " counter(pages). Run holds the literal text since the last
  // marker.
  std::string css;
  std::string run;
  auto flush = [&] {
    // Without this, a format that starts with a marker, or has two in a row, would gain empty
    // strings.
    if (run.empty()) return;
    std::string quoted = "\"";
    // A quote or backslash in a translation would otherwise end or alter the CSS string and could
    // spoil the rules after it.
    for (char c : run) quoted += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    css += quoted + "\" ";
    run.clear();
  };
  for (size_t i = 0; i < format.size(); ++i) {
    // Only %1 and %2 are markers; a percent sign at the end or before another character stays
    // text.
    if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == '1' || format[i + 1] == '2')) {
      flush();
      css += format[i + 1] == '1' ? "counter(page) " : "counter(pages) ";
      // Steps over the marker's digit together with the loop's own step.
      ++i;
    } else {
      run += format[i];
    }
  }
  // Text after the last marker, or the whole format when it has none.
  flush();
  return css;
}

// The page's clock: every time at the offset from UTC of the moment the record is made.
struct Page_Zone {
  long Offset = 0;
  std::string Name;  // "UTC+01:00 (CET)"

  explicit Page_Zone(std::time_t made) : Offset(Utc_Offset_Seconds(made)) {
    const std::string abbreviation = Local_Time_Text(made, "%Z");
    Name = "UTC" + Utc_Offset_Text(made);
    if (!abbreviation.empty() && abbreviation != "UTC") Name += " (" + abbreviation + ")";
  }
  std::string Of(std::time_t moment) const { return Time_At_Offset(moment, Offset); }
  // A time of the update record in this zone; one that is no such time as it is written.
  std::string Of_Record(const std::string& time) const {
    const std::optional<std::time_t> moment = Time_With_Offset(time);
    return moment ? Time_At_Offset(*moment, Offset, true) : Printable(time);
  }
};

// What the converter holds, at the head of its page: never loaded, loaded and
// current, or not loaded since the files changed (with the fields), and what
// the last attempt left; a forced update said.
std::string Mark(const Report_Entry& e, const Page_Zone& zone, Report_Form form) {
  const Converter_State& s = e.State;
  const std::string detail = Text_Of(State_Detail(s));
  std::string words;
  bool good = false;
  switch (s.Kind) {
    case State_Kind::Never_Loaded:
      words = T(Msg_State_Never_Loaded, {Printable(e.Name)});
      break;
    case State_Kind::Current:
      words = T(Msg_Report_Loaded_Current, {s.Last_Load ? zone.Of_Record(s.Last_Load->Time) : std::string()});
      good = true;
      break;
    case State_Kind::Changed_Since_Loaded: {
      words = T(Msg_Report_Not_Loaded, {s.Last_Load ? zone.Of_Record(s.Last_Load->Time) : std::string()});
      std::string fields;
      for (const Named_Change& c : s.Changes)
        fields += (fields.empty() ? "" : "; ") + c.Name + ": " + Printable(c.From) + " -> " + Printable(c.To);
      if (!fields.empty()) words += ": " + fields;
      break;
    }
    default:
      words = T(State_Entry(s.Kind));
      break;
  }
  if (!detail.empty()) words += (s.Kind == State_Kind::Changed_Since_Loaded && !s.Changes.empty() ? "; " : ": ") + detail;
  if (form == Report_Form::Print)
    return std::string("<table class=\"mark") + (good ? " ok" : "") + "\" width=\"100%\"><tr><td>" + Html(words) +
           "</td></tr></table>\n";
  return std::string("<p class=\"mark") + (good ? " ok" : "") + "\">" + Html(words) + "</p>\n";
}

// A path as the record's reader finds it: relative to Base where it can be, else whole.
std::string Relative_To(const std::string& path, const std::string& base) {
  const Std_Path relative = To_Path(Absolute_Folder(path)).lexically_relative(To_Path(Absolute_Folder(base)));
  return relative.empty() ? Absolute_Folder(path) : Path_Text(relative);
}

std::string Sum_Row(const std::string& what, const std::string& file, const std::string& sha) {
  return "<tr><th>" + Html(what) + "</th><td><div class=\"file\">" + Html(file) + "</div><div class=\"sha\">" + Html(sha) +
         "</div></td></tr>\n";
}

// The image's table and the last update's, beside the parameters.
std::string Image_And_Update(const Report_Entry& e, const Page_Zone& zone) {
  char checksum[16];
  std::snprintf(checksum, sizeof checksum, "0x%08X", e.Checksum);
  const std::string built = !e.Image_On_Disk  ? T(Msg_Report_Not_Built)
                            : e.Image_Current ? T(Msg_Report_Built, {zone.Of(e.Image_Written)})
                                              : T(Msg_Report_Built_Older, {zone.Of(e.Image_Written)});
  std::string h = "<h2>" + Html(T(Msg_Report_Image)) + "</h2>\n<table>\n" + Row(T(Msg_Report_Checksum), checksum) +
                  Row("bank.bin", built) + "</table>\n";
  h += "<h2>" + Html(T(Msg_Report_Last_Update)) + "</h2>\n";
  if (e.Updates.empty()) return h + "<p>" + Html(T(Msg_Report_Never_Updated)) + "</p>\n";
  const Update_Attempt& last = e.Updates.back();
  return h + "<table>\n" + Row(T(Msg_Report_Time), zone.Of_Record(last.Time)) + Row(T(Msg_Report_Target), Printable(last.Address)) +
         Row(T(Msg_Report_Option), Option_Text(last.Option)) + Row(T(Msg_Report_Outcome), Outcome_Text(last)) +
         (last.Forced.empty() ? std::string() : Row(T(Msg_Report_Forced), Printable(last.Forced))) + "</table>\n";
}

// The images and firmware a page names: what, the file (its path from the
// program folder), its SHA-256; the same for the manifest.
struct Named_Image {
  int What;
  std::string Path;  // as the file system finds it
  std::string Sha256;
};

std::vector<Named_Image> Named_Images(const Comon_State& st, const Report_Entry& e) {
  std::vector<Named_Image> named;
  const std::string dir = Join_Path(st.Dir_Projects, e.Name);
  auto image = [&](int what, const Update_Attempt& a) {
    if (a.Sha256.empty()) return;
    named.push_back({what, a.Loaded_Image.empty() ? std::string() : Join_Path(dir, a.Loaded_Image), a.Sha256});
  };
  if (!e.Updates.empty()) image(Msg_Report_Image_Sent, e.Updates.back());
  if (e.State.Last_Load && (e.Updates.empty() || e.State.Last_Load->Time != e.Updates.back().Time ||
                            e.State.Last_Load->Sha256 != e.Updates.back().Sha256))
    image(Msg_Report_Image_Loaded, *e.State.Last_Load);
  if (!e.Updates.empty() && !e.Updates.back().Firmware_Sha256.empty())
    named.push_back({Msg_Report_Firmware_Sent, Firmware_Image_Path(st.Dir_Master), e.Updates.back().Firmware_Sha256});
  return named;
}

// Each SHA-256 the page names, whole on its line, under the file it belongs to.
std::string Sums(const Comon_State& st, const Report_Entry& e) {
  std::string rows;
  if (e.Image_On_Disk)
    rows += Sum_Row(T(Msg_Report_Image_Now), Relative_To(Bank_Bin_Path(Join_Path(st.Dir_Projects, e.Name)), st.Dir_Exe),
                    e.Image_Sha256);
  for (const Named_Image& n : Named_Images(st, e))
    rows += Sum_Row(T(n.What), n.Path.empty() ? T(Msg_Report_Not_Kept) : Relative_To(n.Path, st.Dir_Exe), n.Sha256);
  if (rows.empty()) return {};
  return "<h2>" + Html(T(Msg_Report_Sha256)) + "</h2>\n<table class=\"sums\">\n" + rows + "</table>\n";
}

// One line per signer: who, the date, the signature; the engineer's name printed.
std::string Signatures(const Report_Heading& heading, Report_Form form) {
  // The width a browser takes from the style, the print form's text engine from the table.
  std::string h = std::string("<table class=\"sign\"") + (form == Report_Form::Print ? " width=\"100%\"" : "") +
                  ">\n<tr><th></th><th>" + Html(T(Msg_Report_Name)) + "</th><th>" +
                  Html(T(Msg_Report_Date)) + "</th><th>" + Html(T(Msg_Report_Signature)) + "</th></tr>\n";
  for (const auto& [role, name] : {std::pair<int, std::string>{Msg_Report_Engineer, heading.Engineer}, {Msg_Report_Site_Manager, ""}})
    h += "<tr><th>" + Html(T(role)) + "</th><td>" + Html(name) + "</td><td></td><td></td></tr>\n";
  return h + "</table>\n";
}

// A page's start and its end: a section, after which a browser starts a new page; in the print form a
// block that starts one (but the document's first, which would leave a blank page ahead of it).
std::string Page_Start(Report_Form form, bool first, const char* kind = nullptr) {
  if (form == Report_Form::Print) return first ? "<div>\n" : "<div style=\"page-break-before: always\">\n";
  return kind ? std::string("<section class=\"") + kind + "\">\n" : std::string("<section>\n");
}
std::string Page_End(Report_Form form) { return form == Report_Form::Print ? "</div>\n" : "</section>\n"; }

std::string Page(const Comon_State& st, const Report_Entry& e, const std::string& who, const Report_Heading& heading,
                 const Page_Zone& zone, Report_Form form, bool first_page) {
  const bool print = form == Report_Form::Print;
  const Par_Gen_Texts& v = e.Values;
  int devices = 0;
  for (bool on : e.Selection) devices += on ? 1 : 0;
  // A long name wraps at a smaller size, so the page keeps its scale and holds the rest.
  std::string h = Page_Start(form, first_page) + "<h1" + (e.Name.size() > 40 ? " class=\"long\"" : "") + ">" +
                  Html(Printable(e.Name)) + "</h1>\n" + Mark(e, zone, form) + who;
  // Two columns: by CSS for a browser, as the two cells of a table for print.
  h += print ? "<table class=\"two\" width=\"100%\"><tr><td class=\"two\">\n" : "<div class=\"two\"><div>\n";
  h += "<h2>" + Html(T(Msg_Report_Parameters)) + "</h2>\n";
  if (!e.Has_Par_Gen) h += "<p>" + Html(T(Msg_Report_No_Par_Gen)) + ".</p>\n";
  h += "<table>\n";
  // Beside the files' values, the ones the converter was loaded with where they differ.
  const bool beside = e.Loaded_Values && e.State.Kind != State_Kind::Current && e.State.Last_Load;
  if (beside)
    h += "<tr><th></th><th>" + Html(T(Msg_Report_Files_Now)) + "</th><th>" +
         Html(T(Msg_Report_Loaded_Values)) + "</th></tr>\n";
  for (const Parameter_Group& g : Parameter_Groups()) {
    const std::string now = Text_Of(Group_Reading(g, v));
    if (!beside) {
      h += Row(T(g.Record_Label), now);
      continue;
    }
    const std::string loaded = Text_Of(Group_Reading(g, *e.Loaded_Values));
    h += std::string("<tr") + (loaded != now ? " class=\"diff\"" : "") + "><th>" + Html(T(g.Record_Label)) + "</th><td>" +
         Html(now) + "</td><td>" + Html(loaded) + "</td></tr>\n";
  }
  h += print ? "</table>\n</td><td class=\"two\">\n" : "</table>\n</div><div>\n";
  h += Image_And_Update(e, zone) + (print ? "</td></tr></table>\n" : "</div></div>\n") + Sums(st, e);
  h += "<h2>" + Html(T(Msg_Report_Devices, {std::to_string(devices)})) + "</h2>\n" +
       (print ? Address_Table(e.Selection) : Address_Picture(e.Selection));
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
  h += "</table>\n" + Signatures(heading, form);
  return h + Page_End(form);
}

// A configuration's latest attempts in the appendix; Earlier_Where names where the ones before are.
std::string Appendix_Of(const Report_Entry& e, const Page_Zone& zone, const std::string& earlier_where) {
  std::string h = "<h2>" + Html(T(Msg_Report_Configuration)) + " " + Html(Printable(e.Name)) + "</h2>\n";
  if (e.Earlier_Updates > 0)
    h += "<p>" + Html(T(Msg_Report_Earlier, {std::to_string(e.Earlier_Updates), earlier_where})) + "</p>\n";
  h += "<table class=\"log\">\n<tr>";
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
    const std::string cells[] = {zone.Of_Record(a.Time),
                                 user,
                                 Printable(a.Computer),
                                 Printable(a.Version),
                                 Printable(a.Address),
                                 Option_Text(a.Option),
                                 T(a.Read_Back ? Msg_Report_On : Msg_Report_Off),
                                 Printable(a.Checksum),
                                 Printable(a.Sha256),
                                 Printable(a.Tool),
                                 Outcome_Text(a)};
    for (size_t k = 0; k < std::size(cells); ++k)
      h += (k == 0 || k == 4 || k == 7 ? "<td class=\"k\">" : "<td>") + Html(cells[k]) + "</td>";
    h += "</tr>\n";
  }
  return h + "</table>\n";
}

// The print form's style: what Qt's rich text follows of the record's (tables, sizes, colours), with
// the maps table, the SHA-256 and the appendix small enough that their widest rows fit a portrait page.
std::string Print_Style() {
  return "body { font-family: 'DejaVu Sans', Verdana, Arial, sans-serif; font-size: 9pt; color: #222; }\n"
         "h1 { font-size: 15pt; margin-top: 0; margin-bottom: 2px; } h2 { font-size: 11pt; margin-top: 6px; margin-bottom: 2px; }\n"
         "h1.long { font-size: 10pt; }\n"
         ".who { color: #666; margin-bottom: 4px; } .who b { color: #222; font-weight: normal; }\n"
         "table { border-collapse: collapse; margin-bottom: 4px; }\n"
         "th, td { border: 1px solid #bbb; padding: 1px 5px; text-align: left; vertical-align: top; }\n"
         "th { background-color: #f8f7ed; font-weight: normal; }\n"
         "table.two { margin: 0; } td.two { border: 0px none; padding: 0px 8px 0px 0px; }\n"
         "table.mark td { border: 2px solid #b00000; color: #b00000; font-weight: bold; padding: 2px 6px; }\n"
         "table.mark.ok td, table.ok td { border-color: #1a6b1a; color: #1a6b1a; }\n"
         "tr.diff td { font-weight: bold; background-color: #fde4e4; }\n"
         "table.addresses td { font-size: 7pt; padding: 1px 3px; }\n"
         "td.on { background-color: #ffec78; border-color: #a08000; } td.off { color: #999; border-color: #ccc; }\n"
         "table.maps { font-size: 8pt; } table.maps td, table.maps th { padding: 0px 4px; }\n"
         "table.sums .sha { font-family: 'DejaVu Sans Mono', monospace; font-size: 8pt; white-space: nowrap; }\n"
         "table.log { font-size: 7pt; } table.log td, table.log th { padding: 0px 2px; }\n"
         "table.sign td { padding: 9px 5px; } table.sign th { width: 1%; }\n";
}

std::string Document_Start(Report_Form form = Report_Form::Html) {
  if (form == Report_Form::Print)
    return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + Html(Const_Code_SW) + " - " +
           Html(T(Msg_Report_Title)) + "</title>\n<style>\n" + Print_Style() + "</style>\n</head>\n<body>\n";
  return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + Html(Const_Code_SW) + " - " +
         Html(T(Msg_Report_Title)) + "</title>\n<style>\n"
         "body { font-family: 'DejaVu Sans', Verdana, Arial, sans-serif; font-size: 10pt; color: #222; margin: 1.5em; }\n"
         "section { page-break-after: always; break-after: page; }\n"
         "section:last-of-type { page-break-after: auto; break-after: auto; }\n"
         "h1 { font-size: 16pt; margin: 0 0 0.2em 0; overflow-wrap: anywhere; } h2 { font-size: 12pt; margin: 0.5em 0 0.2em 0; }\n"
         ".who { color: #666; margin-bottom: 0.4em; } .who .f { margin-right: 1.2em; white-space: nowrap; } .who b { color: #222; font-weight: normal; }\n"
         // The parameters keep their width, values whole; the image and update column takes the rest and
         // wraps what is longer than it (a refusal's reason, a path), so no text pushes another aside.
         ".two { display: flex; gap: 1.5em; align-items: flex-start; } .two > div { min-width: 0; }\n"
         ".two > div:first-child { flex: none; } .two > div:first-child td { white-space: nowrap; }\n"
         ".two > div:last-child { flex: 1 1 0; min-width: 36%; } .two > div:last-child table { width: 100%; }\n"
         ".two > div:last-child td { overflow-wrap: anywhere; } .two > div:last-child th { width: 1%; white-space: nowrap; }\n"
         "table { border-collapse: collapse; margin-bottom: 0.4em; }\n"
         "th, td { border: 1px solid #bbb; padding: 1px 8px; text-align: left; }\n"
         "table.maps { font-size: 8pt; line-height: 1.15; } table.maps td, table.maps th { padding: 0 6px; white-space: nowrap; }\n"
         "table.log { font-size: 8pt; } table.log td { overflow-wrap: anywhere; } table.log td.k { white-space: nowrap; }\n"
         "@page appendix { size: A4 landscape; } section.appendix { page: appendix; }\n"
         // A SHA-256 whole on one line, at a size read without a glass, under the file it belongs to.
         "table.sums { width: 100%; } table.sums th { width: 1%; white-space: nowrap; } table.sums .file { overflow-wrap: anywhere; } table.sums td { line-height: 1.15; }\n"
         "table.sums .sha { font-family: 'DejaVu Sans Mono', monospace; font-size: 9pt; white-space: nowrap; }\n"
         "table.sign { width: 100%; margin-top: 1em; } table.sign td { height: 1.9em; } table.sign th { width: 1%; white-space: nowrap; }\n"
         "table.parts { width: 100%; } table.parts td { overflow-wrap: anywhere; }\n"
         "h1.long { font-size: 10pt; }\n"
         // What the converter holds, unmissable at the head of the page; the values it lacks marked beside.
         "p.mark { border: 2px solid #b00000; color: #b00000; font-weight: bold; padding: 2px 6px; margin: 0.2em 0 0.4em 0; }\n"
         "p.mark.ok { border-color: #1a6b1a; color: #1a6b1a; }\n"
         "tr.diff td { font-weight: bold; background: #fde4e4; }\n"
         "th { background: #f8f7ed; font-weight: normal; }\n"
         "img.addresses { display: block; }\n"
         "@page { size: A4; margin: 12mm 12mm 14mm 12mm; @bottom-right { content: " +
         Page_Counter_Css(T(Msg_Report_Page)) + "; font-size: 8pt; color: #666; } }\n"
         "@media print { body { margin: 0; } }\n"
         "</style>\n</head>\n<body>\n";
}

constexpr const char* Document_End = "</body>\n</html>\n";

// Who made the record, where, when, in which zone (and which part of it this is).
std::string Who(const Report_Heading& heading, const Page_Zone& zone, size_t part, size_t parts) {
  auto field = [](int entry, const std::string& value) {
    return "<span class=\"f\">" + Html(T(entry)) + ": <b>" + Html(value) + "</b></span> ";
  };
  std::string h = "<div class=\"who\">" + Html(T(Msg_Report_Title)) + " &middot; " + Html(Const_Desc_SW) + " &middot; " +
                  Html(Const_Code_SW) + " &middot; " + Html(T(Msg_Report_Program, {Version_SW}));
  if (parts > 1) h += " &middot; " + Html(T(Msg_Report_Part_Of, {std::to_string(part), std::to_string(parts)}));
  return h + "<br>" + field(Msg_Report_Site, heading.Site) + field(Msg_Report_Engineer, heading.Engineer) +
         field(Msg_Report_Made, zone.Of(heading.Made)) + field(Msg_Report_Time_Zone, zone.Name) + "</div>\n";
}

// A file of the record written and hashed as it is written.
class Record_File {
 public:
  explicit Record_File(const std::string& path) : Path_(path), Stream_(To_Path(path)) {}
  Result<> Open() { return Stream_.Open(); }
  Result<> Write(std::string_view text) {
    Sum_.Add(text);
    return Stream_.Write(text);
  }
  Result<> Commit() { return Stream_.Commit(); }
  std::string Sha256() { return Sum_.Hex(); }
  const std::string& Path() const { return Path_; }

 private:
  std::string Path_;
  Atomic_Stream Stream_;
  Sha256_Stream Sum_;
};

// "record.html" -> "record" + suffix, beside it.
std::string Beside(const std::string& file, const std::string& suffix) {
  const std::string_view extension = File_Extension(file);
  return file.substr(0, file.size() - extension.size()) + suffix;
}

// A file name as a link's address: every byte but letters, digits and -._~ percent-encoded.
std::string Href(const std::string& name) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : name) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || c == '-' || c == '.' || c == '_' || c == '~')
      out += c;
    else
      out += std::string("%") + hex[b >> 4] + hex[b & 15];
  }
  return out;
}

std::string Base_Name(const std::string& path) { return Path_Text(To_Path(path).filename()); }

// A line of sha256sum's format; a name with a backslash or a line break is escaped as it reads them.
std::string Manifest_Line(const std::string& sha, const std::string& path) {
  if (path.find_first_of("\\\n\r") == std::string::npos) return sha + "  " + path + "\n";
  std::string escaped;
  for (char c : path) escaped += c == '\\' ? std::string("\\\\") : c == '\n' ? std::string("\\n") : c == '\r' ? std::string("\\r") : std::string(1, c);
  return "\\" + sha + "  " + escaped + "\n";
}


// A configuration's page and what goes beside it, made on a worker.
struct Composed {
  Result<> Status = Result<>::Success();
  std::string Page, Appendix, Earlier_Csv;
  std::vector<std::pair<std::string, std::string>> Images;  // path from the record's folder, SHA-256
  size_t Bytes() const { return Page.size() + Appendix.size() + Earlier_Csv.size(); }
};

// The pages made ahead of the one being written, within bounds: at most
// Window items, and no new one begun while Budget bytes wait (but the one
// the writer waits for), so memory stays the same whatever the site's size.
class Composer {
 public:
  explicit Composer(size_t count) : Slots_(std::min(count, Window)) {}

  // Whether item I may be made now (false: stop); waits for its turn.
  bool Wait_Turn(size_t i) {
    std::unique_lock<std::mutex> hold(Lock_);
    Changed_.wait(hold, [&] { return Stopped_ || (i < Next_ + Window && (i == Next_ || Waiting_ <= Budget)); });
    return !Stopped_;
  }
  bool Put(size_t i, Composed c) {
    const std::lock_guard<std::mutex> hold(Lock_);
    Waiting_ += c.Bytes();
    Slots_[i % Window] = std::move(c);
    Changed_.notify_all();
    return !Stopped_;
  }
  // The item I, once it is made (the failure of the making, where it ended first).
  Composed Take(size_t i) {
    std::unique_lock<std::mutex> hold(Lock_);
    Changed_.wait(hold, [&] { return Slots_[i % Window].has_value() || Ended_; });
    if (!Slots_[i % Window]) {
      if (Escaped_) std::rethrow_exception(Escaped_);
      Composed none;
      none.Status = Result<>::Failure(Message::Verbatim("the record's pages were not made"));
      return none;
    }
    Composed c = std::move(*Slots_[i % Window]);
    Slots_[i % Window].reset();
    Waiting_ -= c.Bytes();
    Next_ = i + 1;
    Changed_.notify_all();
    return c;
  }
  void End(std::exception_ptr escaped) {
    const std::lock_guard<std::mutex> hold(Lock_);
    Ended_ = true;
    Escaped_ = escaped;
    Changed_.notify_all();
  }
  void Stop() {
    const std::lock_guard<std::mutex> hold(Lock_);
    Stopped_ = true;
    Changed_.notify_all();
  }

 private:
  static constexpr size_t Window = 256;
  static constexpr size_t Budget = 8u << 20;
  std::mutex Lock_;
  std::condition_variable Changed_;
  std::vector<std::optional<Composed>> Slots_;
  size_t Next_ = 0, Waiting_ = 0;
  bool Stopped_ = false, Ended_ = false;
  std::exception_ptr Escaped_;
};

Result<std::vector<std::string>> Write_Record(const Comon_State& st, const std::vector<std::string>& names,
                                              const Report_Heading& heading, const std::string& file,
                                              const Text_Out& out,
                                              const std::function<void(size_t done, size_t total)>& progress,
                                              Report_Form form) {
  using Written = Result<std::vector<std::string>>;
  // Every name looked for before anything is written, side by side; the first that is none is told.
  std::vector<char> missing(names.size(), 0);
  Run_Parallel(names.size(), Default_Plan_Workers(), [&](size_t i, unsigned) {
    missing[i] = Configuration_Exists(st, names[i]) ? 0 : 1;
    return true;
  });
  for (size_t i = 0; i < names.size(); ++i)
    if (missing[i])
      return Written::Failure(Message::Joined("%1: %2", {names[i], No_Configuration(st, names[i])}), Failure_Kind::Refused);
  const Page_Zone zone(heading.Made);
  const bool to_files = !file.empty();
  const size_t parts = to_files ? std::max<size_t>(1, (names.size() + Report_Part_Size - 1) / Report_Part_Size) : 1;
  const size_t per_part = to_files ? Report_Part_Size : std::max<size_t>(names.size(), 1);
  const std::string width = std::to_string(std::to_string(parts).size());
  auto part_path = [&](size_t k) {
    if (parts == 1) return file;
    char number[32];
    std::snprintf(number, sizeof number, ("-%0" + width + "zu").c_str(), k);
    return Beside(file, number + std::string(".html"));
  };
  const std::string csv_path = to_files ? Beside(file, "-updates.csv") : std::string();
  const std::string record_folder = to_files ? Path_Text(To_Path(Absolute_Folder(file)).parent_path()) : std::string();
  std::vector<std::string> whos;  // the heading of each part's pages
  for (size_t part = 1; part <= parts; ++part) whos.push_back(Who(heading, zone, part, parts));

  // The configurations are read and their pages made on workers, a bounded
  // window ahead of this thread, which writes them in order.
  Composer composer(names.size());
  std::thread making([&] {
    try {
      Run_Parallel(names.size(), Default_Plan_Workers(), [&](size_t i, unsigned) {
        if (!composer.Wait_Turn(i)) return false;
        Composed c;
        const std::string& name = names[i];
        std::function<void(const Update_Attempt&)> earlier;
        if (to_files)
          earlier = [&](const Update_Attempt& a) { c.Earlier_Csv += Csv_Field(name) + "," + Update_Log_Line(a); };
        const Result<Report_Entry> entry = Read_Entry(st, name, earlier);
        if (!entry.Ok()) {
          c.Status = Result<>::Failure_Of(entry);
        } else {
          const Report_Entry& e = entry.Value();
          c.Page = Page(st, e, whos[i / per_part], heading, zone, form, i % per_part == 0);
          if (to_files)
            for (const Named_Image& n : Named_Images(st, e))
              if (!n.Path.empty()) c.Images.emplace_back(Relative_To(n.Path, record_folder), n.Sha256);
          if (!e.Updates.empty())
            c.Appendix = Appendix_Of(e, zone, to_files ? Base_Name(csv_path) : Update_Log_Path(Join_Path(st.Dir_Projects, e.Name)));
        }
        const bool made = c.Status.Ok();  // none taken after a failure
        return composer.Put(i, std::move(c)) && made;
      });
      composer.End({});
    } catch (...) {
      composer.End(std::current_exception());
    }
  });
  // However this thread leaves, the workers stop and are waited for.
  struct Joined {
    Composer& C;
    std::thread& T;
    ~Joined() {
      C.Stop();
      T.join();
    }
  } joined{composer, making};

  std::vector<std::string> written;
  std::vector<std::pair<std::string, std::string>> sums;  // file, SHA-256
  std::set<std::pair<std::string, std::string>> images;   // the images the pages name: path from the record's folder, SHA-256
  // The attempts left off the appendix, into the CSV beside the record, opened with the first of them.
  std::unique_ptr<Record_File> csv;
  const std::string start = Document_Start(form);
  size_t done = 0;
  for (size_t part = 1; part <= parts; ++part) {
    std::unique_ptr<Record_File> part_file;
    if (to_files) {
      part_file = std::make_unique<Record_File>(part_path(part));
      if (Result<> opened = part_file->Open(); !opened.Ok()) return Written::Failure_Of(opened);
    }
    auto put = [&](std::string_view text) { return part_file ? part_file->Write(text) : out(text); };
    if (Result<> r = put(start); !r.Ok()) return Written::Failure_Of(r);
    std::string appendix;
    const size_t end = std::min(names.size(), done + per_part);
    for (; done < end; ++done) {
      if (progress) progress(done, names.size());
      const Composed c = composer.Take(done);
      if (!c.Status.Ok()) return Written::Failure_Of(c.Status);
      if (!c.Earlier_Csv.empty()) {
        if (!csv) {
          csv = std::make_unique<Record_File>(csv_path);
          if (Result<> r = csv->Open(); !r.Ok()) return Written::Failure_Of(r);
          if (Result<> r = csv->Write("\xEF\xBB\xBF" "Configuration," + Update_Log_Header()); !r.Ok()) return Written::Failure_Of(r);
        }
        if (Result<> r = csv->Write(c.Earlier_Csv); !r.Ok()) return Written::Failure_Of(r);
      }
      if (Result<> r = put(c.Page); !r.Ok()) return Written::Failure_Of(r);
      images.insert(c.Images.begin(), c.Images.end());
      appendix += c.Appendix;
    }
    if (!appendix.empty()) {
      const std::string section = Page_Start(form, false, "appendix") + "<h1>" + Html(T(Msg_Report_Appendix)) + "</h1>\n" +
                                  whos[part - 1] + appendix + Page_End(form);
      if (Result<> r = put(section); !r.Ok()) return Written::Failure_Of(r);
    }
    if (Result<> r = put(Document_End); !r.Ok()) return Written::Failure_Of(r);
    if (part_file) {
      if (Result<> r = part_file->Commit(); !r.Ok()) return Written::Failure_Of(r);
      written.push_back(part_file->Path());
      sums.emplace_back(part_file->Path(), part_file->Sha256());
    }
  }
  if (progress) progress(names.size(), names.size());
  if (!to_files) return written;
  if (csv) {
    if (Result<> r = csv->Commit(); !r.Ok()) return Written::Failure_Of(r);
    written.push_back(csv->Path());
    sums.emplace_back(csv->Path(), csv->Sha256());
  }
  const std::string manifest_path = Beside(file, ".sha256");
  if (parts > 1) {
    // The index: each part with the configurations it holds, and the files beside.
    Record_File index(file);
    std::string h = start + "<section>\n<h1>" + Html(T(Msg_Report_Title)) + "</h1>\n" + Who(heading, zone, 0, 0) + "<p>" +
                    Html(T(Msg_Report_Parts, {std::to_string(parts), std::to_string(names.size())})) + "</p>\n" +
                    "<table class=\"parts\">\n<tr><th>" + Html(T(Msg_Report_Part)) + "</th><th>" + Html(T(Msg_Report_File)) +
                    "</th><th>" + Html(T(Msg_Report_Configurations)) + "</th><th>" + Html(T(Msg_Report_First)) + "</th><th>" +
                    Html(T(Msg_Report_Last)) + "</th></tr>\n";
    for (size_t part = 1; part <= parts; ++part) {
      const size_t first = (part - 1) * Report_Part_Size, last = std::min(names.size(), first + Report_Part_Size) - 1;
      const std::string name = Base_Name(part_path(part));
      h += "<tr><td>" + std::to_string(part) + "</td><td><a href=\"" + Html(Href(name)) + "\">" + Html(name) +
           "</a></td><td>" + std::to_string(last - first + 1) + "</td><td>" + Html(Printable(names[first])) + "</td><td>" +
           Html(Printable(names[last])) + "</td></tr>\n";
    }
    h += "</table>\n<p>" + Html(T(Msg_Report_Manifest, {Base_Name(manifest_path)})) + "</p>\n</section>\n" + Document_End;
    if (Result<> r = index.Open(); !r.Ok()) return Written::Failure_Of(r);
    if (Result<> r = index.Write(h); !r.Ok()) return Written::Failure_Of(r);
    if (Result<> r = index.Commit(); !r.Ok()) return Written::Failure_Of(r);
    written.insert(written.begin(), index.Path());
    sums.insert(sums.begin(), {index.Path(), index.Sha256()});
  }
  std::string manifest;
  for (const auto& [path, sha] : sums) manifest += Manifest_Line(sha, Base_Name(path));
  for (const auto& [path, sha] : images) manifest += Manifest_Line(sha, path);
  if (Result<> r = Atomic_Write(To_Path(manifest_path), manifest); !r.Ok()) return Written::Failure_Of(r);
  written.push_back(manifest_path);
  return written;
}

}  // namespace

Result<std::vector<std::string>> Write_Report(const Comon_State& st, const std::vector<std::string>& names,
                                              const Report_Heading& heading, const std::string& file,
                                              const Text_Out& out,
                                              const std::function<void(size_t done, size_t total)>& progress) {
  return Write_Record(st, names, heading, file, out, progress, Report_Form::Html);
}

Result<> Write_Print_Report(const Comon_State& st, const std::vector<std::string>& names, const Report_Heading& heading,
                            const Text_Out& out, const std::function<void(size_t done, size_t total)>& progress) {
  const Result<std::vector<std::string>> written = Write_Record(st, names, heading, {}, out, progress, Report_Form::Print);
  return written.Ok() ? Result<>::Success() : Result<>::Failure_Of(written);
}
