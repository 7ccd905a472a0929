#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

struct Lang_Catalogue;

// Catalogue entries of the program's own words that are not tied to one window:
// message box titles, progress notices and the file and process errors that the
// lower layers put together. Translators find them listed in the README.
constexpr int Msg_Title_Error = 1700;
constexpr int Msg_Title_Warning = 1701;
constexpr int Msg_Title_Information = 1702;
constexpr int Msg_Title_Confirm = 1703;
constexpr int Msg_Title_Update = 1704;
constexpr int Msg_Update_Tool_Running = 1705;   // %1: seconds
constexpr int Msg_Echo_Test_Running = 1706;
constexpr int Msg_Cannot_Write = 1707;          // %1: file, %2: reason
constexpr int Msg_Cannot_Read = 1708;           // %1: file, %2: reason
constexpr int Msg_Cannot_Start = 1709;          // %1: program, %2: reason
constexpr int Msg_File_Does_Not_Exist = 1710;
constexpr int Msg_Data_Not_Written = 1711;
constexpr int Msg_No_Image_Built = 1712;
constexpr int Msg_Not_Well_Formed = 1713;       // %1: file, %2: parser's description, %3: line, %4: column
constexpr int Msg_No_Icmp_Socket = 1714;        // %1: the system's reasons
constexpr int Msg_Echo_Not_Sent = 1715;         // %1: the system's reason
constexpr int Msg_Settings_Unreadable = 1716;   // %1: the backup's name (shown after the reason)
constexpr int Msg_No_Program_Folder = 1717;     // %1: the system's reason
constexpr int Msg_File_Read_Only = 1718;
constexpr int Msg_Is_Folder = 1719;
constexpr int Msg_Is_Fifo = 1720;
constexpr int Msg_Is_Socket = 1721;
constexpr int Msg_Is_Device = 1722;
constexpr int Msg_Not_Regular = 1723;
constexpr int Msg_File_Too_Large = 1724;        // %1: its size, %2: the limit, in bytes
constexpr int Msg_Value_Not_Storable = 1725;    // %1: the element
constexpr int Msg_Language_Unreadable = 1726;   // shown after the reason

// Entry N of the catalogue in use, with %1, %2 ... replaced by Args in order.
// Until a catalogue is set (and after nullptr) the built-in English applies.
std::string Message_Text(int entry, std::initializer_list<std::string_view> args = {});

// The catalogue Message_Text reads; it must outlive its use (the program's
// shared catalogue does).
void Use_Message_Catalogue(const Lang_Catalogue* cat);

// Replaces %1 ... %9 in Text by Args in order; other "%" characters stay.
std::string Fill_Placeholders(std::string_view text, std::initializer_list<std::string_view> args);
