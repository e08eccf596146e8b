#pragma once
// The file forms a whole font is read from and written to. The window's dialogs and the
// CLI's convert both go through this list, so a new form is one class.

#include <string>
#include <vector>

#include "mtkfont.h"

namespace gsw {

class TFontFileForm {
 public:
  virtual ~TFontFileForm() = default;
  virtual std::string Name() const = 0;                      // "Mediatek font", ...
  virtual std::vector<std::string> Extensions() const = 0;   // lower case, with the dot
  // Replaces Font's content; throws EGswError naming the file on failure.
  virtual void Read(TMtkFont& Font, const std::string& FileName) const = 0;
  // Writes Font; throws EGswError naming the problem. CreatorText and OptionsBlock are
  // used by the forms that can carry them.
  virtual void Write(const TMtkFont& Font, const std::string& FileName, const std::string& CreatorText,
                     const TByteArray& OptionsBlock) const = 0;
};

const std::vector<const TFontFileForm*>& FontFileForms();
// The form whose extension FileName has (case ignored); nullptr when none.
const TFontFileForm* FormForFile(const std::string& FileName);

}  // namespace gsw
