/*
 * Lists the byte numbers of the selected DALI devices' records as text and writes that text to a
 * file. Both writers share one text builder and one encoding step, so they differ only in whether
 * an unchanged file is written again.
 */
#include "core/dali/DALI_Maps.h"

#include "core/system/Atomic_File.h"
#include "core/system/Paths.h"
#include "core/text/Text_Codec.h"

std::string DALI_Maps_File_Name(const std::string& chosen) {
  return Has_Extension(chosen, {".csv"}) ? chosen : chosen + ".csv";
}

std::string DALI_Maps_Text(const DALI_Selection& selection, const std::string& header) {
  std::string out = header + "\r\n";
  // Advances only for selected rows, so records are numbered without gaps: with rows 1 and 3
  // selected, row 3 starts at DALI_Record_Size, not at twice that.
  int a = 0;
  for (int row = 1; row <= DALI_Devices; ++row) {
    if (!selection[static_cast<size_t>(row - 1)]) continue;
    out += std::to_string(row);
    for (int k = 0; k <= 6; ++k) out += "; " + std::to_string(a + k);
    out += ", " + std::to_string(a + 7) + ";\r\n";
    a += DALI_Record_Size;
  }
  return out;
}

Result<> Write_DALI_Maps(const std::string& file, const DALI_Selection& selection, const std::string& header) {
  return Atomic_Write(To_Path(file), Utf8_To_Cp1252(DALI_Maps_Text(selection, header)));
}

Result<bool> Update_DALI_Maps(const std::string& file, const DALI_Selection& selection, const std::string& header) {
  return Atomic_Write_If_Changed(To_Path(file), Utf8_To_Cp1252(DALI_Maps_Text(selection, header)));
}
