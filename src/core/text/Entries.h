#pragma once

// Catalogue entries that the program's logic chooses (a window's own captions
// and hints are read where the window sets its texts). One list, so that a
// number is defined once.
constexpr int Msg_Project_Not_Valid = 18;      // a step without an active configuration
constexpr int Msg_Name_Not_Valid = 105;
constexpr int Msg_Name_Exists = 106;
constexpr int Msg_Name_Empty = 107;
constexpr int Msg_Change_Language_From = 316;  // the question: 316 + old + 317 + new + 318
constexpr int Msg_Change_Language_To = 317;
constexpr int Msg_Change_Language_End = 318;
constexpr int Msg_Exit_Without_Saving = 424;
constexpr int Msg_Console_Port_Range = 466;
constexpr int Msg_IP_Byte_Range = 469;         // + byte 0..3
constexpr int Msg_Mask_Byte_Range = 473;       // + byte 0..3
constexpr int Msg_Gateway_Byte_Range = 477;    // + byte 0..3
constexpr int First_DALI_Device_Name = 610;    // + short address 0..63
constexpr int Msg_Maps_Overwrite = 755;
constexpr int Msg_Maps_Header = 756;
constexpr int Msg_Too_Many_Devices = 757;
constexpr int Msg_Device_Not_Found = 836;
constexpr int Msg_Check_Address = 837;
constexpr int Msg_DeviceNet_ID_Range = 1261;

// The program's own words that no single window owns: message box titles,
// progress notices and the file and process errors that the lower layers put
// together. Translators find them listed in the README.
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
constexpr int Msg_Cannot_Create_Folder = 1727;  // %1: folder, %2: reason
constexpr int Msg_Cannot_Write_Folder = 1728;   // %1: folder, %2: reason
constexpr int Msg_Update_Tool_Missing = 1729;   // %1, %2: the places looked at
constexpr int Msg_Icmp_Permission_Hint = 1730;  // %1: the echo helper
constexpr int Msg_About_Data_Folder = 1731;     // %1: version, %2: folder
constexpr int Msg_About_Notices = 1732;
constexpr int Msg_No_Data_Folder = 1733;        // %1: the system's reason
constexpr int Msg_Update_Tool_Status = 1734;    // %1: its exit status
constexpr int Msg_Update_Tool_Overran = 1735;   // %1: seconds
constexpr int Msg_Version_Not_Asked = 1736;     // %1: why
constexpr int Msg_Flag_Takes_0_Or_1 = 1737;     // %1: the element
constexpr int Msg_Baud_Rate_Names = 1738;       // %1: the element
constexpr int Msg_Being_Written = 1739;         // %1: the lock file, %2: who holds it
constexpr int Msg_Address_Byte = 1740;          // %1: the address's caption, %2: 1 to 4
constexpr int Msg_About_Title = 1741;
constexpr int Msg_About_Program = 1742;
constexpr int Msg_About_Software_Code = 1743;
constexpr int Msg_About_Version = 1744;
constexpr int Msg_About_Document_Code = 1745;
constexpr int Msg_About_Ok = 1746;
// The XML parser's reasons, in %2 of Msg_Not_Well_Formed.
constexpr int Msg_Xml_No_Element = 1747;
constexpr int Msg_Xml_Invalid_Character = 1748;
constexpr int Msg_Xml_Unclosed = 1749;
constexpr int Msg_Xml_Tag_Mismatch = 1750;
constexpr int Msg_Xml_After_Root = 1751;
constexpr int Msg_Xml_Undefined_Entity = 1752;
constexpr int Msg_Xml_Encoding = 1753;
constexpr int Msg_Xml_Entity_Declaration = 1754;
constexpr int Msg_Xml_Other = 1755;             // %1: the parser's code
constexpr int Msg_Maps_Filter = 1756;
constexpr int Msg_Helper_Overran = 1757;        // %1: milliseconds
constexpr int Msg_Helper_Unexpected = 1758;     // %1: its exit status
constexpr int Msg_Echo_Way_Datagram = 1759;
constexpr int Msg_Echo_Way_Helper = 1760;       // %1: the helper
constexpr int Msg_Echo_Way_Raw = 1761;
constexpr int Msg_Lock_Refused = 1762;          // %1: the lock file, %2: why
constexpr int Msg_Is_Symlink = 1763;
constexpr int Msg_Has_Links = 1764;             // %1: the count
constexpr int Msg_Update_Folder_Not_Private = 1765;// %1: the folder, %2: why
constexpr int Msg_Owned_By_Other = 1766;        // %1: the owner's user id
constexpr int Msg_Writable_By_Others = 1767;
