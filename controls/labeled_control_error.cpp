/*
 * Builds the message for ELabeledControl from its code and the edit's name, and keeps the code so
 * that a handler can tell the cases apart without reading the text.
 */
#include "controls/labeled_control_error.h"

namespace quorvel {

namespace {

std::string LabeledControlMessage(int code, const std::string& editName) {
    switch (code) {
        case 1:
            return "Cannot set label position. Label parent is different from " + editName + " parent.";
        case 2:
            return "Cannot attach label to " + editName + ". Label and control must be on the same form!";
        // Any other code still makes an exception, with a fixed text.
        default:
            return "Undefined exception (?)";
    }
}

}  // namespace

ELabeledControl::ELabeledControl(int code, const std::string& editName)
    : Exception(LabeledControlMessage(code, editName)), code_(code) {}

}  // namespace quorvel
