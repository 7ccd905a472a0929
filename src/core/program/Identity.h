#pragma once

// Identity of the program and of the device it configures.
extern const char* const Const_Title_SW;
extern const char* const Const_Code_SW;
extern const char* const Const_Desc_SW;
extern const char* const Version_SW;
// The maker's web server: the one place the version query, the download link,
// the update notice and the About box take the host from.
extern const char* const Web_Host;
extern const char* const Default_IP_Address;
// The converter's application port, which the DALI console may not take.
constexpr int Device_Application_Port = 10000;
// How the version query names its client to the server.
extern const char* const Version_Query_User_Agent;
