// Windows that save the whole screen when they open and give it back when they close, the
// full-width bars of rows 1, 2 and 25, selection-bar painting and the cursor switch.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/screen_page.h"
#include "platform/text_layer.h"

namespace vardeno {

struct WindowRecord {
  // Definition: the frame rectangle in screen positions, its look, an optional text.
  std::uint16_t Left = 1, Top = 1, Right = 80, Bottom = 25;
  std::uint16_t FrameStyle = 0;  // 1 single, 2 double, anything else none
  std::uint16_t TextColour = 0, BarTextColour = 7, Background = 7, BarBackground = 0;
  std::uint16_t FrameColour = 0;
  std::string_view Text;  // written into the interior at opening; '~' starts a new row

  // State while open.
  std::unique_ptr<ScreenPage> SaveBuffer;
  TextRect SavedWindow;
  int SavedX = 1, SavedY = 1;
  std::uint8_t SavedAttr = 0;

  bool isOpen() const { return SaveBuffer != nullptr; }
  void setRect(int left, int top, int right, int bottom) {
    Left = static_cast<std::uint16_t>(left);
    Top = static_cast<std::uint16_t>(top);
    Right = static_cast<std::uint16_t>(right);
    Bottom = static_cast<std::uint16_t>(bottom);
  }
};

struct BarRecord {
  std::uint16_t Row = 1, TabWidth = 26, Foreground = 0, Background = 7;
  std::string_view Text;
};

// Every window and bar of the program, with its standard values.
struct Windows {
  WindowRecord PackMenuWindow, UnpackMenuWindow, MethodMenuWindow, DirectoryMenuWindow,
      ExtraMenuWindow, ProgramMenuWindow;
  WindowRecord MainWindow, InputWindow, CommandLineWindow, ClockWindow, PickWindow,
      ChoiceWindow, DiskErrorWindow, MenuTitleBox, HelpWindow, BusyWindow;
  BarRecord TitleBar, MenuBar, StatusBar;
};

extern Windows windows;
// Standard values, every window closed, the buffer pool empty.
void ResetWindows();

// Twelve frame characters: horizontal, vertical, top-left, top-right, bottom-right,
// bottom-left, single then double.
extern const std::string_view FrameChars;

void OpenWindow(WindowRecord& record);
void CloseWindow(WindowRecord& record);
void DrawFrame(int left, int top, int right, int bottom, int style);
void HighlightRow(const WindowRecord& record, int row);
void UnhighlightRow(const WindowRecord& record, int row);
void DrawBar(const BarRecord& bar);
void CursorOff();
void CursorOn();
// HelpWindow at 30,5 with a double frame, to the Right and Bottom the caller set.
void OpenDialog();
// HelpWindow back to 10,12 - 70,23, double frame, and closed.
void CloseDialog();

// Bytes of the save-buffer pool in use, and its size.
std::size_t WindowPoolInUse();
inline constexpr std::size_t kWindowPoolBytes = 25000;

}  // namespace vardeno
