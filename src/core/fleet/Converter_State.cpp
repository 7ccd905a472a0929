/*
 * Derives what a converter holds from two sources: the update record, folded attempt by attempt
 * into Record_Seen, and the image built from the configuration's files. The short State_Of gathers
 * both and passes them to the long one, which picks a kind, compares SHA-256 sums and decodes the
 * kept image only where they differ. Loaded_Configuration relies on Holds_Unknown, Last_Load and
 * Loaded_Sha256 being set before it is called. State_Detail and Outcome_Message turn the result
 * into messages.
 */
#include "core/fleet/Converter_State.h"

#include "core/image/Image_Import.h"
#include "core/image/Stated_Par_Gen.h"
#include "core/program/Projects.h"
#include "core/system/Paths.h"
#include "core/text/Entries.h"
#include "core/text/Sha256.h"
#include "core/update/Ethernet_Update.h"
#include "core/update/Loaded_Images.h"

namespace {

namespace O = Update_Outcome;

// Refused and unstarted attempts never reached a converter.
bool Reached_Tool(const Update_Attempt& a) { return a.Outcome != O::Refused && a.Outcome != O::Not_Started; }

// Any option other than Update_Firmware counts as a load, so a newly added option does too unless
// it is excluded here.
bool Sends_Configuration(const Update_Attempt& a) { return a.Option != Update_Firmware; }

}  // namespace

// Expects the attempts oldest first, since each call overwrites the former values. After a
// finished load and then a refused attempt, Newest is the refused one, while Last_Attempt and
// Last_Load both still name the load.
void Record_Seen::Add(const Update_Attempt& a) {
  Newest = a;
  if (!Reached_Tool(a)) return;
  Last_Attempt = a;
  if (a.Outcome == O::Finished && Sends_Configuration(a)) Last_Load = a;
}

Converter_State State_Of(const Comon_State& st, const std::string& name) {
  // Tested before the name is joined into a path, so a refused configuration gets no further than
  // this.
  if (Message why = Configuration_Refusal(st, name); !why.Empty()) {
    Converter_State state;
    state.Kind = State_Kind::Files_Refused;
    state.Why = std::move(why);
    return state;
  }
  const std::string dir = Join_Path(st.Dir_Projects, name);
  Record_Seen seen;
  const Result<> record = Each_Update_Attempt(dir, [&seen](const Update_Attempt& a) { seen.Add(a); });
  // The record's failure says more than the files': they are not read then.
  if (!record.Ok()) return State_Of(st, name, Stated_Par_Gen{}, Result<Record_Seen>::Failure_Of(record));
  return State_Of(st, name, Read_Stated_Par_Gen(Join_Path(dir, "ParGen.xml"), Join_Path(dir, "DALI_Access.xml")),
                  std::move(seen));
}

Converter_State State_Of(const Comon_State& st, const std::string& name, const Stated_Par_Gen& files,
                         const Result<Record_Seen>& record) {
  Converter_State state;
  auto refused = [&state](Message why) {
    state.Kind = State_Kind::Files_Refused;
    state.Why = std::move(why);
    return state;
  };
  // The record comes first: with a failed record the short overload passes an empty
  // Stated_Par_Gen, whose status says nothing about the files.
  if (!record.Ok()) return refused(record.Why());
  if (files.Status.Failed()) return refused(files.Status.Why());
  state.Last_Attempt = record.Value().Last_Attempt;
  state.Last_Load = record.Value().Last_Load;
  const Sheet_Row cells = Sheet_Row_Of(name, files.Values, files.Selection);
  state.Address = cells[static_cast<int>(Plan_Column::IP)];
  state.Node = cells[static_cast<int>(Plan_Column::Node)];

  if (state.Last_Load) state.Loaded_Sha256 = state.Last_Load->Sha256;
  // With no attempt on record the kind keeps its default, Never_Loaded.
  if (state.Last_Attempt) {
    const Update_Attempt& last = *state.Last_Attempt;
    state.Forced = last.Forced;
    if (last.Outcome == O::Interrupted || last.Outcome == O::Still_Running) {
      state.Kind = State_Kind::Interrupted;
      // A load cut short may have left anything in the converter.
      state.Holds_Unknown = Sends_Configuration(last);
    } else if (last.Outcome != O::Finished) {
      // Holds_Unknown stays false here, so the comparison below still runs against the earlier
      // load, if there is one.
      state.Kind = State_Kind::Last_Attempt_Failed;
    } else {
      // Provisional: the steps below turn it into Never_Loaded or Changed_Since_Loaded where the
      // record or the sums say so.
      state.Kind = State_Kind::Current;
    }
  }
  if (state.Holds_Unknown) {
    // Last_Load is kept as history, but its sum must not pass for what the converter holds now.
    state.Loaded_Sha256.clear();
    return state;
  }
  if (!state.Last_Load) {
    // Reached, for instance, when the only finished update sent firmware alone: the tool
    // succeeded, yet no configuration went out.
    if (state.Kind == State_Kind::Current) state.Kind = State_Kind::Never_Loaded;
    return state;
  }
  const std::string now = Sha256_Hex(std::string_view(reinterpret_cast<const char*>(files.Image.data()), files.Image.size()));
  if (now == state.Loaded_Sha256) return state;
  // A failed or interrupted attempt keeps its kind, which matters more to the user; the changes
  // are still worked out below.
  if (state.Kind == State_Kind::Current) state.Kind = State_Kind::Changed_Since_Loaded;
  const Result<Image_Configuration> loaded = Loaded_Configuration(st, name, state);
  // The kind stands even if the kept image cannot be decoded; only Changes stays empty, and Why
  // tells the reason.
  if (!loaded.Ok()) {
    state.Why = loaded.Why();
    return state;
  }
  const Result<Image_Configuration> built = Configuration_From_Image(files.Image);
  if (!built.Ok()) {
    state.Why = built.Why();
    return state;
  }
  state.Changes = Configuration_Changes(loaded.Value(), built.Value());
  return state;
}

Result<Image_Configuration> Loaded_Configuration(const Comon_State& st, const std::string& name, const Converter_State& state) {
  using Loaded = Result<Image_Configuration>;
  // Must precede the next test: State_Of empties Loaded_Sha256 in this case too, and the answer
  // would otherwise be that the converter was never loaded.
  if (state.Holds_Unknown && state.Last_Attempt)
    return Loaded::Failure(Message(Msg_State_Unknown_Image, {name, state.Last_Attempt->Time}), Failure_Kind::Refused);
  if (!state.Last_Load || state.Loaded_Sha256.empty())
    return Loaded::Failure(Message(Msg_State_Never_Loaded, {name}), Failure_Kind::Refused);
  // Read back from the very bytes sent: the files' former values are nowhere else.
  const std::string dir = Join_Path(st.Dir_Projects, name);
  Loaded kept = Read_Loaded_Configuration(dir, state.Loaded_Sha256);
  // Only a missing image is reworded, with the time of its load; any other failure is passed on
  // unchanged.
  if (kept.Is_Missing()) return Loaded::Failure(Message(Msg_State_Not_Kept, {state.Last_Load->Time}), Failure_Kind::Missing);
  return kept;
}

// Ties the order of State_Kind to the order of the message entries: Never_Loaded is
// Msg_State_First itself and Interrupted, the fifth kind, is Msg_State_First + 4. Reordering one
// without the other gives wrong texts.
int State_Entry(State_Kind kind) { return Msg_State_First + static_cast<int>(kind); }

const char* State_Key(State_Kind kind) {
  // Has no default case, so a compiler that warns about unhandled enumerators can point out a new
  // kind without a key.
  switch (kind) {
    case State_Kind::Never_Loaded: return "never_loaded";
    case State_Kind::Current: return "current";
    case State_Kind::Changed_Since_Loaded: return "changed_since_loaded";
    case State_Kind::Last_Attempt_Failed: return "last_attempt_failed";
    case State_Kind::Interrupted: return "interrupted";
    case State_Kind::Files_Refused: return "files_refused";
  }
  return "files_refused";
}

Message State_Detail(const Converter_State& state) {
  std::vector<Message> parts;
  if (!state.Why.Empty()) parts.push_back(state.Why);
  if ((state.Kind == State_Kind::Last_Attempt_Failed || state.Kind == State_Kind::Interrupted) && state.Last_Attempt) {
    parts.push_back(Outcome_Message(*state.Last_Attempt));
    if (state.Holds_Unknown)
      parts.emplace_back(Msg_State_Holds_Unknown);
    else if (state.Last_Load)
      parts.push_back(Message(Msg_State_May_Hold, {state.Last_Load->Time}));
    else
      parts.emplace_back(Msg_State_No_Earlier_Load);
  }
  if (!state.Forced.empty()) parts.push_back(Message(Msg_State_Forced, {state.Forced}));
  if (parts.empty()) return {};
  // Numbers one placeholder per part: three parts give "%1; %2; %3".
  std::string layout = "%1";
  for (size_t k = 2; k <= parts.size(); ++k) layout += "; %" + std::to_string(k);
  return Message::Joined(layout, std::move(parts));
}

Message Outcome_Message(const Update_Attempt& a) {
  if (a.Outcome == O::Finished) return Message(Msg_Report_Finished);
  // Matches Status as a prefix, then skips it and one separator character, so the message gets
  // only what follows.
  if (a.Outcome.rfind(O::Status, 0) == 0) return Message(Msg_Report_Status, {a.Outcome.substr(std::string(O::Status).size() + 1)});
  if (a.Outcome == O::Still_Running) return Message(Msg_Report_Still_Running);
  if (a.Outcome == O::Not_Started) return Message(Msg_Report_Not_Started, {a.Reason});
  if (a.Outcome == O::Refused) return Message(Msg_Report_Refused, {a.Reason});
  // Where the record learnt more (whether the tool still ran), it says that.
  if (a.Outcome == O::Interrupted)
    return a.Reason.empty() ? Message(Msg_Report_Interrupted)
                            : Message::Joined("%1: %2", {Message(State_Entry(State_Kind::Interrupted)), a.Reason});
  // An outcome matched by none of the tests above is shown as the record has it.
  return Message::Verbatim(a.Outcome);
}
