// The file viewers: the text viewers of the source and target file (the head of the file in any
// 8-bit, UTF-8 or UTF-16 encoding), the protocol viewer (the end of the protocol) and the dBase
// viewers (the first records through a temporary copy). Owns the viewers' controls and the copy;
// knows the main window only through the shell's registry.
#pragma once

#include <string>

#include "controls/datalistview2.h"
#include "controls/multilineeditw.h"
#include "viewers/viewerframe.h"

namespace vdm::viewers {

class DTATEXTQUELL : public DTAVIEWERBASIS {
 public:
  explicit DTATEXTQUELL(gui::Window* owner, const std::string& file);
  void BUTAKTUAL() override;
  // The language's captions, and the character set of the file shown, which no language changes.
  void SPRACHE() override;

  const std::string& charsetText() const { return OFITCHARSET_->Caption(); }
  MULTILINEEDITW& edit() const { return *OMLETEXT_; }
  gui::CheckBox& oemCheck() const { return *OCHECKOEM_; }
  gui::SingleLineEdit& codePageEdit() const { return *OSLECODEPAGE_; }

 protected:
  DTATEXTQUELL(gui::Window* owner, const std::string& file, const ViewerInfo& info);
  gui::Control* fillingControl() const override { return OMLETEXT_; }
  std::string printedText() const override;

 private:
  void eightBitControls(bool on);

  gui::FixedText* OFITCHARSET_ = nullptr;
  std::string charset_;  // the label of the last load; empty before the first
  gui::CheckBox* OCHECKOEM_ = nullptr;
  gui::SingleLineEdit* OSLECODEPAGE_ = nullptr;
  gui::FixedText* OFITCODEPAGE_ = nullptr;
  MULTILINEEDITW* OMLETEXT_ = nullptr;
};

class DTATEXTZIEL : public DTATEXTQUELL {
 public:
  explicit DTATEXTZIEL(gui::Window* owner, const std::string& file);
};

class DTATEXTPROTO : public DTAVIEWERBASIS {
 public:
  explicit DTATEXTPROTO(gui::Window* owner, const std::string& file);
  void BUTAKTUAL() override;
  MULTILINEEDITW& edit() const { return *OMLETEXT_; }

 protected:
  gui::Control* fillingControl() const override { return OMLETEXT_; }
  std::string printedText() const override;

 private:
  MULTILINEEDITW* OMLETEXT_ = nullptr;
};

class DTADBASEQUELL : public DTAVIEWERBASIS {
 public:
  explicit DTADBASEQUELL(gui::Window* owner, const std::string& file);
  void BUTAKTUAL() override;

  DATALISTVIEW2& list() const { return *OLISTE_; }
  const std::string& tempFile() const { return CTEMPDATEI_; }

 protected:
  DTADBASEQUELL(gui::Window* owner, const std::string& file, const ViewerInfo& info, const char* tempName,
                const char* alias);
  gui::Control* fillingControl() const override { return OLISTE_; }
  void releaseFile() override;

 private:
  DATALISTVIEW2* OLISTE_ = nullptr;
  std::string CTEMPDATEI_;
  std::string CTEMPNAME_;
  std::string alias_;  // the work area of the copy the list view shows
};

class DTADBASEZIEL : public DTADBASEQUELL {
 public:
  explicit DTADBASEZIEL(gui::Window* owner, const std::string& file);
};

// Shows `file` in the viewer of a registry key ("TEXTQUELL", "TEXTZIEL", "TEXTPROTO",
// "DBASEQUELL", "DBASEZIEL", "SHAPEQUELL", "SHAPEZIEL"): an open viewer is restored, raised
// and reloaded, else a new one
// is created. False for a key without a viewer or without the shell.
bool showInViewer(const std::string& key, const std::string& file);

}  // namespace vdm::viewers
