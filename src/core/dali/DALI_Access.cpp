/*
 * Reads and writes the XML file that holds, for 64 devices, a selection flag and up to three
 * options, and converts selections to and from short texts such as "0-3,10". Readers load a
 * document, index the root's children by name and compare their texts exactly. Both writers get
 * their bytes from DALI_Access_Xml and save them through Atomic_Write. Write_DALI_Selection
 * carries over the options already in the file, whereas Write_DALI_Settings writes only those in
 * its argument.
 */
#include "core/dali/DALI_Access.h"

#include <cstring>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/system/Atomic_File.h"
#include "core/program/Identity.h"

namespace {

// Each device's element names, made once: a file is read and written by name 320 times.
struct Device_Names {
  // The initializer in Names_Of_Devices fills these by position, so their order must match it.
  std::string Selected, Dimming_Mode, Min_Max, Recall;
};
const std::array<Device_Names, DALI_Devices>& Names_Of_Devices() {
  // Built on the first call, which the language makes safe between threads; later calls return the
  // same array.
  static const std::array<Device_Names, DALI_Devices> names = [] {
    std::array<Device_Names, DALI_Devices> made;
    for (int n = 0; n < DALI_Devices; ++n) {
      const std::string base = "DALI_ID_DEVICE_" + std::to_string(n);
      made[static_cast<size_t>(n)] = {base, base + "_DIMMING_MODE", base + "_MIN_MAN_VALUE", base + "_RECALL_LEVEL"};
    }
    return made;
  }();
  return names;
}

}  // namespace

// N is used as an index unchecked, so it must be 0 to 63.
std::string DALI_Element_Name(int n) { return Names_Of_Devices()[static_cast<size_t>(n)].Selected; }

const char* const DALI_Start_Break_Text = "Start Break";
const char* const DALI_Recall_Min_Max_Text = "Recall Min-Max Level for Switch";
const char* const DALI_Recall_Old_Value_Text = "Recall Old Value Level for Switch";

namespace {

// The children of a root by name, the first of each name as child() finds it:
// 64 devices' elements are looked up without walking every child each time.
class Children {
 public:
  explicit Children(pugi::xml_node root) {
    // With a root that is not an element the map stays empty and Is answers false to every name,
    // so each device reads as unselected and without options.
    if (root.type() != pugi::node_element) return;
    for (pugi::xml_node child : root.children())
      if (*child.name()) By_Name_.emplace(child.name(), child);  // the first of a name stays
  }
  // Whether the child Name holds just Text.
  bool Is(const std::string& name, const char* text) const {
    const auto found = By_Name_.find(name);
    if (found == By_Name_.end()) return false;
    const auto value = Xml_Node_Text(found->second);
    return value && *value == text;
  }

 private:
  // The keys are views of names stored in the document, so the document must outlive this object
  // and keep its names unchanged.
  std::unordered_map<std::string_view, pugi::xml_node> By_Name_;
};

}  // namespace

Read_Of<DALI_Selection> Read_DALI_Selection(const std::string& file) {
  pugi::xml_document doc;
  Read_Of<DALI_Selection> read{{}, Xml_Load_File(doc, To_Path(file))};
  const Children children(Xml_Root(doc));
  for (int n = 0; n < DALI_Devices; ++n) read.Value[static_cast<size_t>(n)] = children.Is(Names_Of_Devices()[static_cast<size_t>(n)].Selected, "1");
  return read;
}

// Matches a device's name followed by exactly one of the suffixes. The plain selection element is
// not an option, and neither is a name with a number such as 64.
bool Is_DALI_Option_Element(const std::string& name) {
  static const char* const Suffixes[] = {"_DIMMING_MODE", "_MIN_MAN_VALUE", "_RECALL_LEVEL"};
  const std::string prefix = "DALI_ID_DEVICE_";
  if (name.compare(0, prefix.size(), prefix) != 0) return false;
  for (int n = 0; n < DALI_Devices; ++n) {
    const std::string base = DALI_Element_Name(n);
    // A short number is also the start of longer ones: "DALI_ID_DEVICE_12_RECALL_LEVEL" starts
    // with device 1's name, but the rest, "2_RECALL_LEVEL", is no suffix, so the search goes on to
    // device 12.
    if (name.compare(0, base.size(), base) != 0) continue;
    for (const char* suffix : Suffixes)
      if (name.size() == base.size() + std::strlen(suffix) && name.compare(base.size(), std::string::npos, suffix) == 0)
        return true;
  }
  return false;
}

std::string DALI_Access_Xml(const DALI_Selection& selection, pugi::xml_node options_from) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("DALI_Access");
  for (int n = 0; n < DALI_Devices; ++n)
    Xml_Add_Text(root, Names_Of_Devices()[static_cast<size_t>(n)].Selected.c_str(), selection[static_cast<size_t>(n)] ? "1" : "0");
  // An empty node adds nothing. Selection elements in the source are left out by the name test, so
  // they cannot appear twice beside the new ones.
  if (options_from.type() == pugi::node_element)
    for (pugi::xml_node child : options_from.children())
      if (child.type() == pugi::node_element && Is_DALI_Option_Element(child.name())) root.append_copy(child);
  doc.append_child(pugi::node_comment).set_value((std::string("SW_VERSION = ") + Version_SW).c_str());
  return Xml_Serialize(doc);
}

Result<> Write_DALI_Selection(const std::string& file, const DALI_Selection& selection, Folder_Sync sync,
                              std::string* written, bool fresh) {
  // The device options are not edited here, but the image builder reads them: keep them.
  pugi::xml_document old;
  // A fresh file is treated as missing without touching the disk. Either way, unless the load
  // succeeds, root stays empty and no options are carried over.
  const Result<> read = fresh ? Result<>::File_Missing() : Xml_Load_File(old, To_Path(file));
  const pugi::xml_node root = read.Ok() ? Xml_Root(old) : pugi::xml_node();
  // Root points into old, so old has to live until this call has copied the options.
  std::string bytes = DALI_Access_Xml(selection, root);
  Result<> saved = Atomic_Write(To_Path(file), bytes, sync);
  // Handed over only after a successful write; on failure the caller's string is left as it was.
  if (written && saved.Ok()) *written = std::move(bytes);
  return saved;
}

Read_Of<DALI_Settings> Read_DALI_Settings(const std::string& file, const std::string* written) {
  pugi::xml_document doc;
  Read_Of<DALI_Settings> read{
      {}, written ? Xml_Load_Buffer(doc, *written, Path_Text(To_Path(file))) : Xml_Load_File(doc, To_Path(file))};
  const Children children(Xml_Root(doc));
  for (int n = 0; n < DALI_Devices; ++n) {
    const Device_Names& names = Names_Of_Devices()[static_cast<size_t>(n)];
    DALI_Device_Settings& d = read.Value[static_cast<size_t>(n)];
    d.Selected = children.Is(names.Selected, "1");
    d.Start_Break = children.Is(names.Dimming_Mode, DALI_Start_Break_Text);
    d.Min_Max = children.Is(names.Min_Max, "1");
    // A missing element or a different text leaves Recall at None.
    if (children.Is(names.Recall, DALI_Recall_Min_Max_Text))
      d.Recall = Recall_Level::Min_Max_Level;
    else if (children.Is(names.Recall, DALI_Recall_Old_Value_Text))
      d.Recall = Recall_Level::Old_Value_Level;
  }
  return read;
}

Read_Of<int> Count_DALI_Selected(const std::string& file) {
  // The count comes with the read's status, so a 0 from a file that could not be read can be told
  // from a real 0.
  auto [selection, status] = Read_DALI_Selection(file);
  return {Count_Selected(selection), std::move(status)};
}

int Count_Selected(const DALI_Selection& selection) {
  int n = 0;
  for (bool s : selection) n += s ? 1 : 0;
  return n;
}

int DALI_Output_Size(int selected) { return DALI_Record_Size * selected; }

// Finds each run's end, writes the run and goes on behind it. Devices 0 to 3 and 10 give "0-3,10";
// a run of two is joined as well, as in "4-5".
std::string Format_Selection(const DALI_Selection& selection, char separator) {
  std::string out;
  for (int n = 0; n < DALI_Devices;) {
    if (!selection[static_cast<size_t>(n)]) {
      ++n;
      continue;
    }
    int last = n;
    while (last + 1 < DALI_Devices && selection[static_cast<size_t>(last + 1)]) ++last;
    if (!out.empty()) out += separator;
    out += std::to_string(n);
    if (last > n) out += '-' + std::to_string(last);
    // The loop header has no step of its own, so this is what moves past the run.
    n = last + 1;
  }
  return out;
}

// Out is cleared first and filled item by item, so after false it may hold part of the list:
// "0-3,70" sets 0 to 3 before 70 is refused. "all" and "none" count only as the whole text, not as
// items.
bool Parse_Selection(const std::string& list_text, DALI_Selection& out) {
  out.fill(false);
  if (list_text == "none") return true;
  if (list_text == "all") {
    out.fill(true);
    return true;
  }
  auto number = [](const std::string& text, int& value) {
    // At most two digits, so stoi cannot overflow. "07" is read as 7, and "64" fails the range
    // test below.
    if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    value = std::stoi(text);
    return value < DALI_Devices;
  };
  // Commas part the items, and blanks inside each part: "0-3,10" or "0-3 10".
  std::vector<std::string> items;
  for (size_t start = 0;;) {
    const size_t comma = list_text.find(',', start);
    std::istringstream part(list_text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    const size_t before = items.size();
    for (std::string word; part >> word;) items.push_back(word);
    // Refuses "0,,3", a comma at the end and an empty text, since each has a part without a word.
    if (items.size() == before) return false;  // an empty item
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  for (const std::string& item : items) {
    // Splits at the first dash. "3-" leaves an empty number and "1-2-3" leaves "2-3", both refused
    // by number; "5-2" is refused because it runs backwards.
    const size_t dash = item.find('-');
    int first = 0, last = 0;
    if (dash == std::string::npos) {
      if (!number(item, first)) return false;
      last = first;
    } else if (!number(item.substr(0, dash), first) || !number(item.substr(dash + 1), last) || last < first) {
      return false;
    }
    // Overlapping or repeated items merely set the same flag again.
    for (int n = first; n <= last; ++n) out[static_cast<size_t>(n)] = true;
  }
  return true;
}

DALI_Selection Selection_Of(const DALI_Settings& settings) {
  DALI_Selection selection{};
  for (int n = 0; n < DALI_Devices; ++n) selection[static_cast<size_t>(n)] = settings[static_cast<size_t>(n)].Selected;
  return selection;
}

std::string DALI_Settings_Xml(const DALI_Settings& settings) {
  // A scratch tree that carries the options to DALI_Access_Xml, which copies only its children, so
  // the name "Options" does not reach the file. Each name built here must pass
  // Is_DALI_Option_Element, or it would be dropped.
  pugi::xml_document options;
  pugi::xml_node root = options.append_child("Options");
  const DALI_Selection selection = Selection_Of(settings);
  for (int n = 0; n < DALI_Devices; ++n) {
    const DALI_Device_Settings& d = settings[static_cast<size_t>(n)];
    const std::string base = DALI_Element_Name(n);
    if (d.Start_Break) Xml_Add_Text(root, (base + "_DIMMING_MODE").c_str(), DALI_Start_Break_Text);
    if (d.Min_Max) Xml_Add_Text(root, (base + "_MIN_MAN_VALUE").c_str(), "1");
    // None is stored as the absence of the element, which Read_DALI_Settings turns back into None.
    if (d.Recall != Recall_Level::None)
      Xml_Add_Text(root, (base + "_RECALL_LEVEL").c_str(),
                   d.Recall == Recall_Level::Min_Max_Level ? DALI_Recall_Min_Max_Text : DALI_Recall_Old_Value_Text);
  }
  return DALI_Access_Xml(selection, root);
}

Result<> Write_DALI_Settings(const std::string& file, const DALI_Settings& settings) {
  return Atomic_Write(To_Path(file), DALI_Settings_Xml(settings));
}
