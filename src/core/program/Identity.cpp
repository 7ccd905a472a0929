#include "core/program/Identity.h"

const char* const Const_Title_SW = "TarvexNet - Configurator CX40215 - DALI / DeviceNet Slave ";
const char* const Const_Code_SW = "CX40215";
const char* const Const_Desc_SW = "DALI / DeviceNet Slave - Converter";
// The version of the build, from the project's (CMakeLists.txt).
const char* const Version_SW = CX_VERSION;
// A reserved name: nothing answers there until the real host is configured.
const char* const Web_Host = "tarvex.example";
const char* const Default_IP_Address = "192.168.2.205";
const char* const Version_Query_User_Agent = "Mozilla/3.0 (compatible; Indy Library)";
