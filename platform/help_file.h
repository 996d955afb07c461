// The help file "quorvel.hlp": a text file of topics, each found by its
// context number.
//
//     ; a comment line
//     [10] Title of the topic
//     A paragraph may run over several lines; they are joined with
//     single blanks.
//
//     - A line that begins with "- " starts an item of its own.
//     [60] The next topic
//
// A line "[" number "]" title begins a topic; its text runs up to the next
// such line or the end of the file. A blank line ends a paragraph; a line
// beginning with ";" is a comment anywhere. The first topic of a number
// counts.
#pragma once

#include <string>
#include <vector>

namespace quorvel {

struct THelpTopic {
    int Context = 0;
    std::string Title;
    std::vector<std::string> Paragraphs;
};

// The topics of a help file's lines, in the order they appear.
std::vector<THelpTopic> ParseHelpTopics(const std::vector<std::string>& lines);

// The topic with that context number from the help file at path. A file
// that cannot be opened raises "Cannot open file <path>"; a file without
// the topic raises "Help topic <n> is missing from <path>".
THelpTopic ReadHelpTopic(const std::string& path, int context);

}  // namespace quorvel
