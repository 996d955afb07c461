// ELabeledControl: a label and its labelled edit do not belong together.
#pragma once

#include <string>

#include "platform/errors.h"

namespace quorvel {

class ELabeledControl : public Exception {
public:
    // 1: the label's parent is not the edit's; 2: the label belongs to
    // another form. editName is the labelled edit's Name.
    ELabeledControl(int code, const std::string& editName);
    int Code() const { return code_; }

private:
    int code_;
};

}  // namespace quorvel
