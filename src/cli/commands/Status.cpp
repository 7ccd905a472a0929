/*
 * Works out the state of each converter and reports them together, with an exit status for the
 * whole set. Run settles the list of names, rejects unknown ones, collects one Converter_State per
 * name and derives the verdict before printing anything. The JSON and the table are then built
 * from the same states, which share their index with names. Nothing is written to the
 * configurations: the folder is used for reading.
 */
#include <algorithm>
#include <iostream>
#include <iterator>

#include <CLI/CLI.hpp>

#include "cli/Printable.h"
#include "cli/commands/Commands.h"
#include "core/fleet/Converter_State.h"
#include "core/lang/Message_Text.h"
#include "core/text/Str_Util.h"

namespace {

// The position in this table is the index of the counters in Run and sets the order of the plain
// summary. A kind that State_Of can return must be listed here, because the search result is used
// as an index without a further test.
constexpr State_Kind Kinds[] = {State_Kind::Current,         State_Kind::Changed_Since_Loaded, State_Kind::Never_Loaded,
                                State_Kind::Last_Attempt_Failed, State_Kind::Interrupted,       State_Kind::Files_Refused};

Json_Value Attempt_Json(const std::optional<Update_Attempt>& a) {
  // With no attempt on record the JSON field is null, so the key is still there for a script to
  // test.
  if (!a) return nullptr;
  return {{"time", a->Time},     {"user", a->User},       {"computer", a->Computer},   {"address", a->Address},
          {"option", a->Option}, {"outcome", a->Outcome}, {"image_sha256", a->Sha256}};
}

// Every converter's state; exit 0 only when every one named is current, so a script can gate on it.
class Status_Command : public Command {
 public:
  Status_Command()
      : Command("status",
                "What each converter holds as its files and update record say: current, changed since loaded (and "
                "which fields), never loaded, last attempt failed, interrupted, files refused; exit 0 only when all are current") {}
  void Add_Options(CLI::App& app) override {
    app.add_option("NAMES", Names_, "Configurations (default: all, their numbers in order: Hall 2 before Hall 10)");
  }
  Folder_Use Folder() const override { return Folder_Use::Reads; }

  Ending Run(Cli_Context& c) override {
    std::vector<std::string> names = Names_;
    // Without names the whole folder is meant, so an empty folder gives an empty list and not an
    // error.
    if (names.empty()) {
      // A refused name is shown among the others, refused, so that nobody takes the site for current.
      std::vector<Refused_Configuration> refused;
      const Result<std::vector<std::string>> listed = List_Configurations(c.St.Dir_Projects, &refused);
      if (!listed.Ok()) return Ending::Of(listed);
      names = listed.Value();
      for (const Refused_Configuration& r : refused) names.push_back(r.Name);
      // Refused names were appended at the end; sorting moves them to their places among the
      // others.
      std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return Natural_Less(a, b); });
    }
    // Each name is checked before any state is worked out, so a mistyped one ends the command
    // without a partial table. A name that is refused for a stated reason passes, and shows up as
    // a converter in the list.
    for (const std::string& name : names)
      if (!Configuration_Exists(c.St, name) && Configuration_Refusal(c.St, name).Empty())
        return Ending::Failure(End::Refused, Text_Of(Message::Joined("%1: %2", {name, No_Configuration(c.St, name)})));
    std::vector<Converter_State> states;
    states.reserve(names.size());
    for (const std::string& name : names) states.push_back(State_Of(c.St, name));
    // For an empty list all_of is true, so a folder without configurations ends as done.
    const bool all_current = std::all_of(states.begin(), states.end(), [](const Converter_State& s) { return s.Kind == State_Kind::Current; });
    const End verdict = all_current ? End::Done : End::Not_Current;

    if (c.Json) {
      Json_Value listed = Json_Value::array(), summary = Json_Value::object();
      // Each kind starts at zero, so a script finds its key in the summary even when no converter
      // is in that state.
      for (State_Kind kind : Kinds) summary[State_Key(kind)] = 0;
      for (size_t k = 0; k < states.size(); ++k) {
        const Converter_State& s = states[k];
        Json_Value changes = Json_Value::array();
        for (const Named_Change& change : s.Changes) changes.push_back({{"name", change.Name}, {"from", change.From}, {"to", change.To}});
        listed.push_back({{"name", names[k]},
                          {"address", s.Address},
                          {"node", s.Node},
                          {"state", State_Key(s.Kind)},
                          {"changes", changes},
                          {"detail", Text_Of(State_Detail(s))},
                          {"loaded_sha256", s.Loaded_Sha256},
                          {"holds_unknown", s.Holds_Unknown},
                          {"forced", s.Forced},
                          {"last_update", Attempt_Json(s.Last_Attempt)},
                          {"last_load", Attempt_Json(s.Last_Load)}});
        summary[State_Key(s.Kind)] = summary[State_Key(s.Kind)].get<int>() + 1;
      }
      // The JSON goes out with the same verdict as the table, so the exit status does not depend
      // on the form of output.
      return Ending::Verdict(verdict, Json_Value{{"converters", listed}, {"summary", summary}});
    }

    const std::string heading[] = {Message_Text(Msg_State_Name), Message_Text(Msg_State_Address), Message_Text(Msg_State_Node),
                                   Message_Text(Msg_State_State), Message_Text(Msg_State_Last_Update)};
    // Four widths for five headings: the last column is followed by nothing and needs no padding.
    size_t width[4];
    for (size_t col = 0; col < 4; ++col) width[col] = Display_Width(heading[col]);
    std::vector<std::string> shown_names;
    for (size_t k = 0; k < states.size(); ++k) {
      // Widths are measured on the text as it will be printed, since Printable_Value may change
      // its length. The texts are kept for the second pass, which prints them.
      shown_names.push_back(Printable_Value(names[k]));
      width[0] = std::max(width[0], Display_Width(shown_names[k]));
      width[1] = std::max(width[1], Display_Width(states[k].Address));
      width[2] = std::max(width[2], Display_Width(states[k].Node));
      width[3] = std::max(width[3], Display_Width(Message_Text(State_Entry(states[k].Kind))));
    }
    std::cout << Padded(heading[0], width[0] + 2) << Padded(heading[1], width[1] + 2) << Padded(heading[2], width[2] + 2)
              << Padded(heading[3], width[3] + 2) << heading[4] << "\n";
    size_t count[std::size(Kinds)] = {};
    for (size_t k = 0; k < states.size(); ++k) {
      const Converter_State& s = states[k];
      // The distance from the start of Kinds is the counter's index: Never_Loaded, third in the
      // table, counts in count[2].
      ++count[static_cast<size_t>(std::find(std::begin(Kinds), std::end(Kinds), s.Kind) - std::begin(Kinds))];
      std::cout << Padded(shown_names[k], width[0] + 2) << Padded(s.Address, width[1] + 2) << Padded(s.Node, width[2] + 2)
                << Padded(Message_Text(State_Entry(s.Kind)), width[3] + 2);
      if (s.Last_Attempt)
        std::cout << s.Last_Attempt->Time << "  " << Printable_Value(s.Last_Attempt->Address) << "  "
                  << Printable_Value(s.Last_Attempt->User);
      else
        std::cout << "-";
      std::cout << "\n";
      for (const Named_Change& change : s.Changes)
        std::cout << "  " << change.Name << ": " << Printable_Value(change.From) << " -> " << Printable_Value(change.To) << "\n";
      // One line for each of the detail's, every outside text in it shown as such.
      const std::string detail = Text_Of(State_Detail(s));
      // For "a\nb" the first pass finds the break at 1, prints "a" and goes on at 2. The second
      // finds none, so min gives the size, 3; it prints "b" and at becomes 4, which ends the loop.
      // An empty detail prints nothing.
      for (size_t at = 0; at < detail.size();) {
        const size_t end = std::min(detail.find('\n', at), detail.size());
        std::cout << "  " << Printable_Value(detail.substr(at, end - at)) << "\n";
        at = end + 1;
      }
    }
    std::string summary;
    // Kinds with no converter are left out. With no converters at all the first kind is still
    // written with its 0, so the summary line is not blank.
    for (size_t i = 0; i < std::size(Kinds); ++i)
      if (count[i] > 0 || (i == 0 && states.empty()))
        summary += (summary.empty() ? "" : ", ") + std::to_string(count[i]) + " " + Message_Text(State_Entry(Kinds[i]));
    std::cout << summary << "\n";
    return Ending::Verdict(verdict);
  }

 private:
  std::vector<std::string> Names_;
};

}  // namespace

std::unique_ptr<Command> Make_Status() { return std::make_unique<Status_Command>(); }
