#include "core/update/Device_Update.h"

#include <cstdio>

#include "core/system/File_Read.h"
#include "core/system/Icmp_Echo.h"
#include "core/system/Private_Folder.h"
#include "core/lang/Message_Text.h"
#include "core/image/Configuration_Addresses.h"
#include "core/image/Image_Builder.h"
#include "core/image/Par_Block.h"
#include "core/program/Identity.h"
#include "core/text/IPv4.h"
#include "core/text/Sha256.h"
#include "core/update/Hand_Over.h"
#include "core/update/Tool_Lock.h"
#include "core/update/Loaded_Images.h"
#include "core/update/Update_Log.h"

std::string Hex_Checksum(uint32_t checksum) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", checksum);
  return text;
}

namespace {

// The checks that need no device: the first refusal, or success. A check the
// user overrode is said in Forced, as the record keeps it.
// The tool's lock is taken here, once the tool is known to be there, and held
// until the tool ends.
Result<> Check_Before_Echo(const Device_Update_Request& request, const Device_Update_Environment& env,
                           Update_Tool_Lock& lock, std::string& forced) {
  const bool installed = !request.Dir_Program.empty() && request.Dir_Program != request.Dir_Exe;
  if (installed)
    if (Result<> folder = Check_Private_Folder(request.Dir_Exe); !folder.Ok()) return folder;
  if (request.Option == Update_Firmware_And_Configuration || request.Option == Update_Firmware) {
    const std::string firmware = Firmware_Image_Path(request.Dir_Master);
    if (const Message why = Why_Unreadable(firmware); !why.Empty())
      return Result<>::Failure(Message(Msg_Firmware_Unusable, {firmware, why, request.Dir_Master}), Failure_Kind::Refused);
  }
  if (Result<> tool = Check_Update_Tool_Present(request.Dir_Exe, request.Dir_Program); !tool.Ok()) return tool;
  Update_Tool_Record update;
  update.Address = Request_Address(request);
  update.Configuration = request.Configuration;
  update.Dir_Project = request.Dir_Project;
  update.User = Current_User_Name();
  if (Result<> locked = lock.Acquire(request.Dir_Exe, update, request.Lock_Wait_Ms); !locked.Ok()) return locked;
  // The address of another configuration's converter: maybe not the converter meant.
  const auto target = Parse_IPv4(Request_Address(request));
  if (target && *target != *Parse_IPv4(Default_IP_Address) && !request.Dir_Projects.empty()) {
    const auto own = Image_Address(Join_Path(request.Dir_Project, "ParGen.xml"));
    if (!own || *own != *target) {
      const std::vector<std::string> others =
          Configurations_With_Address(request.Dir_Projects, *target, request.Configuration);
      if (!others.empty()) {
        const Message other(Msg_Address_Of_Other, {IPv4_Text(*target), others.front(), request.Configuration});
        if (!env.Update_Other_Converter || !env.Update_Other_Converter(other))
          return Result<>::Failure(other, Failure_Kind::Refused);
        forced = Message_Text(Msg_Forced_Address_Of, {others.front()});
      }
    }
  }
  return Result<>::Success();
}

// The configuration image kept beside the record, copies of the images into a
// folder of this user's alone, and the tool's parameter file naming them, each
// on the attempt. Image: bank.bin's bytes as they were hashed.
Result<> Hand_Over(const Device_Update_Request& request, const std::string& image, Update_Attempt& attempt,
                   Device_Update_Outcome& out) {
  Update_Parameters p;
  for (int i = 0; i < 4; ++i) p.IP_Parts[i] = request.IP_Parts[i];
  p.Option = request.Option;
  p.Read_Back = request.Read_Back;
  const Result<std::string> folder = Hand_Over_Folder(request.Dir_Exe);
  if (!folder.Ok()) return Result<>::Failure_Of(folder);
  if (request.Option != Update_Configuration) {
    const std::string file = Firmware_Image_Path(request.Dir_Master);
    const Result<std::string> firmware = Read_Bounded_File(To_Path(file), Firmware_File_Limit);
    if (firmware.Is_Missing())
      return Result<>::Failure(Message(Msg_Firmware_Unusable, {file, Message(Msg_File_Does_Not_Exist), request.Dir_Master}),
                               Failure_Kind::Refused);
    if (!firmware.Ok()) return Result<>::Failure_Of(firmware);
    const Result<Handed_Copy> copy = Hand_Over_Copy(folder.Value(), firmware.Value(), ".sim");
    if (!copy.Ok()) return Result<>::Failure_Of(copy);
    out.Firmware_Handed = copy.Value();
    p.Firmware_File = copy.Value().Path;
    attempt.Firmware_Sha256 = copy.Value().Sha256;
    attempt.Firmware_Size = std::to_string(copy.Value().Size);
  }
  if (request.Option != Update_Firmware) {
    const Result<std::string> kept = Keep_Loaded_Image(request.Dir_Project, std::vector<uint8_t>(image.begin(), image.end()));
    if (!kept.Ok()) return Result<>::Failure_Of(kept);
    attempt.Loaded_Image = Loaded_Image_Relative(kept.Value());
    const Result<Handed_Copy> copy = Hand_Over_Copy(folder.Value(), image, ".bin");
    if (!copy.Ok()) return Result<>::Failure_Of(copy);
    out.Image_Handed = copy.Value();
    p.Image_File = copy.Value().Path;
  }
  return Compile_XML_Parameter(p, request.Dir_Exe);
}

}  // namespace

std::string Request_Address(const Device_Update_Request& request) {
  return Join_Dotted(request.IP_Parts);
}

// An option outside 0 to 2 gets the entry of option 0, which keeps the index inside the three
// names.
int Update_Option_Entry(int option) { return Msg_Update_Option_First + (option >= 0 && option <= 2 ? option : 0); }

std::string Firmware_Image_Path(const std::string& dir_master) { return Join_Path(dir_master, "Img40215.sim"); }

Message Tool_End(const Tool_Run& run, int limit_ms) {
  // The limit is tested first because a tool that is still running has no exit status;
  // Run_Update_Tool leaves -1 there, which would otherwise read as a status.
  if (run.End == Wait_End::Limit_Reached) return Message(Msg_Update_Tool_Overran, {std::to_string(limit_ms / 1000)});
  if (run.Status != 0) return Message(Msg_Update_Tool_Status, {std::to_string(run.Status)});
  return {};
}

Message Update_Finished(const Device_Update_Request& request, const Device_Update_Outcome& outcome) {
  return Update_Finished(Request_Address(request), request.Configuration, outcome.Image_Checksum, request.Option);
}

Message Update_Finished(const std::string& address, const std::string& configuration, const std::string& checksum,
                        int option) {
  return Message(Msg_Update_Finished,
                 {address, configuration, checksum.empty() ? "-" : checksum, Message(Update_Option_Entry(option))});
}

Device_Update_Outcome Run_Device_Update(const Device_Update_Request& request, const Device_Update_Environment& env) {
  Device_Update_Outcome out;
  const std::string address = Request_Address(request);
  Update_Attempt attempt = Update_Attempt::Now(request.Option, request.Read_Back, address);
  // The image the tool is handed, read once: the record names these bytes,
  // and the tool gets a copy of them, whatever happens to bank.bin meanwhile.
  std::string image;
  Result<> image_read = Result<>::Success();
  if (request.Option != Update_Firmware) {
    const std::string file = Bank_Bin_Path(request.Dir_Project);
    Result<std::string> read = Read_Bounded_File(To_Path(file), Image_File_Limit);
    if (read.Ok()) {
      image = std::move(read.Value());
      if (image.size() >= static_cast<size_t>(Par_Block_Size)) {
        uint32_t sum = 0;
        for (int i = 0; i < 4; ++i)
          sum |= static_cast<uint32_t>(static_cast<uint8_t>(image[static_cast<size_t>(Par_Block_Size - 4 + i)])) << (8 * i);
        out.Image_Checksum = attempt.Checksum = Hex_Checksum(sum);
      }
      attempt.Sha256 = Sha256_Hex(image);
    } else {
      image_read = read.Is_Missing() ? Result<>::Failure(Message(Msg_Cannot_Read, {file, Message(Msg_File_Does_Not_Exist)}),
                                                         Failure_Kind::Read_Error)
                                     : Result<>::Failure_Of(read);
    }
  }
  // An attempt that ends before the tool: on record with its reason.
  auto refused = [&](const char* outcome, const Message& why) {
    out.Attempt = attempt;
    out.Recorded = Record_Update(request.Dir_Project, attempt, outcome, why);
    return out;
  };

  // A record this user may not add to takes no line, so its refusal is said alone.
  if (Result<> log = Check_Update_Log(request.Dir_Project); !log.Ok()) {
    out.Checked = log;
    out.Attempt = attempt;
    return out;
  }
  Update_Tool_Lock lock;
  out.Checked = image_read.Ok() ? Check_Before_Echo(request, env, lock, attempt.Forced) : image_read;
  if (!out.Checked.Ok()) return refused(Update_Outcome::Refused, out.Checked.Why());

  out.Reached = Update_Step::Echo_Test;
  if (env.Echo_Starting) env.Echo_Starting(address);
  const Result<Ping_Outcome> ping = Send_Ping(address, env.Ping);
  if (!ping.Ok()) {
    // What is wrong with the address; for a valid one that still could not be
    // tested, why (no ICMP socket, for one).
    const Message reason = Parse_IPv4(address) ? ping.Why() : Address_Refusal_Reason(address);
    out.Echo = Result<>::Failure(
        reason.Empty() ? Message(Msg_Check_Address) : Message::Joined("%1\n%2", {Message(Msg_Check_Address), reason}),
        Failure_Kind::Refused);
    return refused(Update_Outcome::Refused, out.Echo.Why());
  }
  if (!ping.Value().Answered()) {
    out.Device_Silent = true;
    out.Echo = Result<>::Failure(Message(Msg_Device_Not_Found), Failure_Kind::Refused);
    return refused(Update_Outcome::Refused, out.Echo.Why());
  }

  out.Reached = Update_Step::Parameter_File;
  // The copies go once the tool has ended; one still running keeps them.
  auto release = [&out] {
    if (out.Tool && out.Tool->End == Wait_End::Limit_Reached) return;
    for (const std::optional<Handed_Copy>* copy : {&out.Image_Handed, &out.Firmware_Handed})
      if (*copy) Remove_Hand_Over_Copy(**copy);
  };
  out.Written = Hand_Over(request, image, attempt, out);
  if (!out.Written->Ok()) {
    release();
    return refused(Update_Outcome::Not_Started, out.Written->Why());
  }

  out.Reached = Update_Step::Update_Tool;
  const Result<Program_File> tool = Place_Update_Tool(request.Dir_Exe, request.Dir_Program);
  if (!tool.Ok()) {
    out.Tool = Tool_Run{Result<>::Failure_Of(tool), Wait_End::Ended, -1};
    release();
    return refused(Update_Outcome::Not_Started, tool.Why());
  }
  // On record, on disk, before the tool may change the device.
  attempt.Tool = tool.Value().Path();
  out.Attempt = attempt;
  out.Recorded = Record_Update_Start(request.Dir_Project, attempt);
  if (!out.Recorded.Ok()) {
    out.Tool = Tool_Run{Result<>::Failure_Of(out.Recorded), Wait_End::Ended, -1};
    release();
    return out;
  }
  out.Tool = env.Run_Tool(tool.Value(), request.Tool_Limit_Ms,
                          [&lock, &attempt](long process) { lock.Tool_Started(process, attempt); });
  // One left running keeps the lock.
  if (out.Tool->End == Wait_End::Ended) lock.Tool_Ended();
  release();
  const Tool_Run& run = *out.Tool;
  std::string outcome = Update_Outcome::Finished;
  Message reason;
  if (!run.Started.Ok()) {
    outcome = Update_Outcome::Not_Started;
    reason = run.Started.Why();
  } else if (run.End == Wait_End::Limit_Reached) {
    outcome = Update_Outcome::Still_Running;
    reason = Tool_End(run, request.Tool_Limit_Ms);
  } else if (run.Status != 0) {
    outcome = std::string(Update_Outcome::Status) + " " + std::to_string(run.Status);
  }
  out.Recorded = Record_Update_End(request.Dir_Project, attempt, outcome, reason);
  return out;
}
