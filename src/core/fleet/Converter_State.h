#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/fleet/Plan.h"
#include "core/image/Stated_Par_Gen.h"
#include "core/program/Comon_State.h"
#include "core/text/Message.h"
#include "core/update/Update_Log.h"

// What a converter holds, as its configuration's files and its update record
// say (nothing is asked of the converter itself).
enum class State_Kind {
  Never_Loaded,          // no update sent it a configuration image and finished
  Current,               // the last finished update sent the image the files build now
  Changed_Since_Loaded,  // the files build another image than the one last sent
  Last_Attempt_Failed,   // the last update's tool ended with another status than 0
  Interrupted,           // the last update never said how it ended (killed, or left running)
  Files_Refused,         // the files (or the record) cannot be read or are refused
};

struct Converter_State {
  State_Kind Kind = State_Kind::Never_Loaded;
  // The converter's address and DeviceNet node as the files give them, in the
  // sheet's terms ("" when the files are refused).
  std::string Address, Node;
  // Files_Refused: why, naming the file. Otherwise, where the files differ from
  // the image last sent but no field can be named, why not (the image is not
  // kept, or the kept one is refused); empty when there is nothing to say.
  Message Why;
  // From the image last sent to the files, in the sheet's terms; also after a
  // failed attempt, against the image the converter may still hold.
  std::vector<Named_Change> Changes;
  // The last update whose tool started (a refused or unstarted one reaches no
  // converter), and the last finished one that sent a configuration image.
  std::optional<Update_Attempt> Last_Attempt;
  std::optional<Update_Attempt> Last_Load;
  // The SHA-256 of the image the converter holds as far as the record knows:
  // Last_Load's; "" when it was never loaded, or when nobody can say
  // (Holds_Unknown: a load that never said how it ended).
  std::string Loaded_Sha256;
  bool Holds_Unknown = false;
  // Why the checks of the last attempt were overridden ("the address of Loop A");
  // "" when they were not.
  std::string Forced;
};

// What the state needs of an update record, taken attempt by attempt as the
// record is read, so that a reader which also wants the attempts for itself
// (a table's last update, a record's appendix) reads the record once.
struct Record_Seen {
  void Add(const Update_Attempt& attempt);
  // The newest attempt of any kind, the newest whose tool started, and the
  // newest finished one that sent a configuration image.
  std::optional<Update_Attempt> Newest, Last_Attempt, Last_Load;
};

// The state of the configuration Name. Cost: both files read and built into an
// image in memory (nothing is written), the record read, and only where the
// files differ from the image last sent, that kept image read and decoded.
Converter_State State_Of(const Comon_State& st, const std::string& name);
// The same from what the caller has already read of the configuration, which
// Configuration_Refusal let it read: its files (Read_Stated_Par_Gen) and its
// record (each attempt given to Record_Seen, or the record's failure). Only
// the kept image of the last load is read here, where the files differ from it.
Converter_State State_Of(const Comon_State& st, const std::string& name, const Stated_Par_Gen& files,
                         const Result<Record_Seen>& record);

// The configuration the converter was last loaded with, as State_Of found it:
// read back from the image kept of that load. Refused when it was never loaded
// (entry 1066) or nobody can say what it holds (1067); Missing when the image
// is not kept (1065); the kept image's own failure, naming it, otherwise.
Result<Image_Configuration> Loaded_Configuration(const Comon_State& st, const std::string& name, const Converter_State& state);

// The state's name in the user's words (entries 1055 to 1060: "changed since
// loaded"), and as scripts read it ("changed_since_loaded").
int State_Entry(State_Kind kind);
const char* State_Key(State_Kind kind);
// What the state's name alone does not say, in the user's words: why files are
// refused, how the last attempt ended and what the converter may hold then,
// why no changed field can be named, whether the last update was forced (each
// part after "; "); empty when there is nothing more to say.
Message State_Detail(const Converter_State& state);

// How an attempt ended, in the user's words (with the record's reason).
Message Outcome_Message(const Update_Attempt& attempt);
