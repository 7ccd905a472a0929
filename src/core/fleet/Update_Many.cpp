/*
 * Updates a list of configurations one by one and boils each one's partial results down to a
 * single verdict. A sequence first compares the addresses of its configurations, then takes each
 * name in turn: lock, build and save the image, settle the address, run the device update, judge
 * its outcome. A step that fails ends that converter with an entry saying why, and the sequence
 * decides from the entry's End whether to go on. The image can also be built by itself, under the
 * same lock.
 */
#include "core/fleet/Update_Many.h"

#include <map>

#include "core/image/Configuration_Addresses.h"
#include "core/image/Image_Builder.h"
#include "core/program/Projects.h"
#include "core/system/Paths.h"
#include "core/text/IPv4.h"

Device_Update_Request Update_Request_For(const Comon_State& st, const std::string& configuration, int tool_limit_ms,
                                         int lock_wait_ms) {
  Device_Update_Request r;
  r.Dir_Exe = st.Dir_Exe;
  r.Dir_Program = st.Dir_Program;
  r.Dir_Master = st.Dir_Master;
  r.Dir_Projects = st.Dir_Projects;
  r.Dir_Project = Join_Path(st.Dir_Projects, configuration);
  r.Configuration = configuration;
  r.Tool_Limit_Ms = tool_limit_ms;
  r.Lock_Wait_Ms = lock_wait_ms;
  return r;
}

// The first failure found decides, in the order checks, echo test, file, tool, record, so a later
// one never hides the cause. Written and Tool are looked into only when they are set.
Converter_Update Update_Verdict(const Device_Update_Request& request, const Device_Update_Outcome& outcome) {
  Converter_Update u;
  u.Name = request.Configuration;
  u.Address = Request_Address(request);
  u.Checksum = outcome.Image_Checksum;
  auto ended = [&u, &outcome](Converter_End end, const Outcome& why, bool tool) {
    u.End = end;
    // Compared by address, not by value: when the record's own failure is the reason, it stands in
    // Why alone and is not told a second time in Recorded.
    if (&why != &outcome.Recorded) u.Recorded = outcome.Recorded;
    u.Why = Result<>::Failure_Of(why);
    u.Tool_Failed = tool;
    return u;
  };
  // Refused before the device was asked, or by its echo test.
  if (!outcome.Checked.Ok()) return ended(Converter_End::Refused, outcome.Checked, false);
  if (!outcome.Echo.Ok()) return ended(Converter_End::Refused, outcome.Echo, false);
  if (outcome.Written && !outcome.Written->Ok()) return ended(Converter_End::Failed, *outcome.Written, false);
  // A tool that would not start is a failed update, like one that ended badly.
  if (outcome.Tool && !outcome.Tool->Started.Ok()) return ended(Converter_End::Failed, outcome.Tool->Started, true);
  if (outcome.Tool)
    if (const Message verdict = Tool_End(*outcome.Tool, request.Tool_Limit_Ms); !verdict.Empty())
      return ended(Converter_End::Failed, Result<>::Failure(verdict), true);
  // Finished, but its end is not on record: the site's record would lack it.
  if (!outcome.Recorded.Ok()) return ended(Converter_End::Failed, outcome.Recorded, false);
  u.Recorded = outcome.Recorded;
  u.End = Converter_End::Finished;
  return u;
}

namespace {

// U ended for Why: Refused when Why is a refusal, else Failed.
Converter_Update Not_Done(Converter_Update u, const Outcome& why) {
  u.End = why.Kind() == Failure_Kind::Refused ? Converter_End::Refused : Converter_End::Failed;
  u.Why = Result<>::Failure_Of(why);
  return u;
}

}  // namespace

Converter_Update Build_Converter_Image(const Comon_State& st, const std::string& name, int lock_wait_ms) {
  Converter_Update u;
  u.Name = name;
  if (!Configuration_Exists(st, name))
    return Not_Done(u, Result<>::Failure(No_Configuration(st, name), Failure_Kind::Refused));
  Configuration_Lock lock;
  if (const Result<> locked = Lock_Configuration(st, name, lock, lock_wait_ms); !locked.Ok()) return Not_Done(u, locked);
  // St is const, so the configuration is opened in a state of its own, and whatever St has open
  // stays open.
  Comon_State one;
  one.Dir_Projects = st.Dir_Projects;
  Open_Configuration(one, name);
  const Result<uint32_t> saved = Build_And_Save_Image(one.File_ParGen, one.File_DALI_Access, one.Dir_Project);
  if (!saved.Ok()) return Not_Done(u, saved);
  // An address that cannot be read leaves Address empty; the image is saved by then, so the end is
  // still Finished.
  if (const std::optional<uint32_t> own = Image_Address(one.File_ParGen)) u.Address = IPv4_Text(*own);
  u.Checksum = Hex_Checksum(saved.Value());
  u.End = Converter_End::Finished;
  return u;
}

namespace {

Converter_Update Update_One(const Comon_State& st, const Many_Updates_Request& request, const std::string& name,
                            const Many_Updates_Environment& env) {
  Converter_Update u;
  u.Name = name;
  auto refused = [&u](const Outcome& why) { return Not_Done(u, why); };
  if (!Configuration_Exists(st, name))
    return refused(Result<>::Failure(No_Configuration(st, name), Failure_Kind::Refused));
  // Filled in stages: the folders here, the address parts from the typed text or else from the
  // image just built, the options last. Run_Device_Update comes after all of them.
  Device_Update_Request r = Update_Request_For(st, name, request.Tool_Limit_Ms, request.Lock_Wait_Ms);
  // An address typed is read as the echo test reads it: a refused one leaves the image as it was.
  if (!request.Address.empty() && !(Parse_IPv4(request.Address) && Split_Dotted(request.Address, r.IP_Parts)))
    return refused(Result<>::Failure(
        Message::Joined("%1\n%2", {Message(Msg_Check_Address), Address_Refusal_Reason(request.Address)}),
        Failure_Kind::Refused));
  // Held until the tool has read the image.
  Configuration_Lock lock;
  if (const Result<> locked = Lock_Configuration(st, name, lock, request.Lock_Wait_Ms); !locked.Ok())
    return refused(locked);
  Comon_State one;
  one.Dir_Projects = st.Dir_Projects;
  Open_Configuration(one, name);
  const Result<uint32_t> saved = Build_And_Save_Image(one.File_ParGen, one.File_DALI_Access, one.Dir_Project);
  if (!saved.Ok()) return refused(saved);
  if (env.Image_Written) env.Image_Written(Bank_Bin_Path(one.Dir_Project));
  if (request.Address.empty()) {
    // The address its image gives it, as just built.
    const std::optional<uint32_t> own = Image_Address(one.File_ParGen);
    if (!own || !Split_Dotted(IPv4_Text(*own), r.IP_Parts))
      return refused(Result<>::Failure(Message(Msg_Cannot_Read, {one.File_ParGen, Message(Msg_Check_Address)})));
  }
  r.Option = request.Option;
  r.Read_Back = request.Read_Back;
  return Update_Verdict(r, Run_Device_Update(r, env.Device));
}

}  // namespace

Result<> Check_Many_Updates(const Comon_State& st, const Many_Updates_Request& request) {
  if (!request.Address.empty()) return Result<>::Success();
  std::map<uint32_t, std::string> first_at;
  for (const std::string& name : request.Names) {
    if (!Configuration_Exists(st, name)) continue;
    Comon_State one;
    one.Dir_Projects = st.Dir_Projects;
    Open_Configuration(one, name);
    const std::optional<uint32_t> at = Image_Address(one.File_ParGen);
    if (!at) continue;
    const auto [first, fresh] = first_at.emplace(*at, name);
    if (!fresh && first->second != name)
      return Result<>::Failure(Message(Msg_Sequence_Shares_Address, {first->second, name, IPv4_Text(*at)}),
                               Failure_Kind::Refused);
  }
  return Result<>::Success();
}

// The list returned has one entry for each name, in order, so it can be matched to Names by index.
// With three names, the second refused and Keep_Going off, the ends are Finished, Refused and
// Not_Tried.
Result<std::vector<Converter_Update>> Run_Many_Updates(const Comon_State& st, const Many_Updates_Request& request,
                                                       const Many_Updates_Environment& env) {
  if (const Result<> checked = Check_Many_Updates(st, request); !checked.Ok())
    return Result<std::vector<Converter_Update>>::Failure_Of(checked);
  std::vector<Converter_Update> done;
  bool stopped = false;
  for (size_t i = 0; i < request.Names.size(); ++i) {
    const std::string& name = request.Names[i];
    // Stop is not asked before the first name, so a sequence that gets past the address check
    // begins at least one converter.
    if (!stopped && i > 0 && env.Stop && env.Stop()) stopped = true;
    // An untried name gets neither Starting nor Ended; its entry keeps the default End, Not_Tried.
    if (stopped) {
      Converter_Update untried;
      untried.Name = name;
      done.push_back(std::move(untried));
      continue;
    }
    if (env.Starting) env.Starting(i, name);
    done.push_back(Update_One(st, request, name, env));
    if (env.Ended) env.Ended(done.back());
    // Reached only after a converter was tried, so it cannot clear a stop set earlier.
    stopped = done.back().End != Converter_End::Finished && !request.Keep_Going;
  }
  return done;
}

// For a row that renames A to B, the result is A while there is no configuration B, and B once
// there is one. Rows are not merged: a name given twice comes twice.
std::vector<std::string> Sheet_Update_Names(const Plan& sheet, const Comon_State& st) {
  std::vector<std::string> names;
  for (const Plan_Row& row : sheet.Rows) {
    const std::string& renamed = row.Cells[static_cast<int>(Plan_Column::Rename_To)];
    names.push_back(!renamed.empty() && Configuration_Exists(st, renamed) ? renamed
                                                                         : row.Cells[static_cast<int>(Plan_Column::Name)]);
  }
  return names;
}
