// The start-up with a display: the Qt application on the platform that the
// display test chose, the application's title and help file, the windows
// of the mode, and the message loop until the main window closes.
#pragma once

#include <string>
#include <vector>

#include "ui/display.h"

namespace quorvel {

class TApplication;
class TForm1;

// Whether this build has windows for the mode that the arguments (after
// the program's name) ask for.
bool WindowsServe(const std::vector<std::string>& arguments);

// Makes the Qt application on the display that ChooseDisplay found and
// runs RunWindows in it. Returns the exit status.
int RunWithWindows(const char* programName, TDisplayChoice display,
                   const std::vector<std::string>& arguments);

// Sets the title and help file, creates the mode's windows, runs the
// message loop and returns the exit status.
int RunWindows(TApplication& application, const std::vector<std::string>& arguments);

// The steps of RunWindows. CreateWindows sets the title and help file and
// makes the windows of the mode in order, the first being the main window;
// it returns the progress window, or none when the mode has none.
TForm1* CreateWindows(TApplication& application, const std::vector<std::string>& arguments);
// 0 when the job is done (or the mode runs none), 1 after an error, once
// the user has dismissed its message box, 130 when the user cancelled or
// closed the window before the job ended.
int WindowsExitStatus(const TForm1* progress);

}  // namespace quorvel
