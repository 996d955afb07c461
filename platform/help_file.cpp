/*
 * Reads the help file's text lines into topics and looks one up by its context number.
 * ParseHelpTopics walks the lines once, filling the last topic of its list and tracking whether a
 * paragraph is open. IsTopicLine, IsBlank and Trimmed judge each line. ReadHelpTopic parses the
 * whole file on every call and returns the first topic whose number matches.
 */
#include "platform/help_file.h"

#include <cctype>

#include "platform/errors.h"
#include "platform/file_io.h"

namespace quorvel {

namespace {

// "[n] title": true with the number and the title (blanks around it dropped).
bool IsTopicLine(const std::string& line, int& context, std::string& title) {
    if (line.size() < 3 || line[0] != '[') return false;
    std::size_t i = 1;
    long long number = 0;
    // At most nine digits are read, so the number fits in an int; with a tenth digit, that digit
    // stands where "]" must be and the line is no topic.
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])) && i <= 9)
        number = number * 10 + (line[i++] - '0');
    if (i == 1 || i >= line.size() || line[i] != ']') return false;
    const std::size_t first = line.find_first_not_of(" \t", i + 1);
    const std::size_t last = line.find_last_not_of(" \t");
    title = first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
    context = static_cast<int>(number);
    return true;
}

bool IsBlank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

std::string Trimmed(const std::string& line) {
    const std::size_t first = line.find_first_not_of(" \t");
    const std::size_t last = line.find_last_not_of(" \t");
    return first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
}

}  // namespace

std::vector<THelpTopic> ParseHelpTopics(const std::vector<std::string>& lines) {
    std::vector<THelpTopic> topics;
    bool inParagraph = false;
    for (const std::string& line : lines) {
        if (!line.empty() && line[0] == ';') continue;
        THelpTopic topic;
        if (IsTopicLine(line, topic.Context, topic.Title)) {
            topics.push_back(topic);
            inParagraph = false;
            continue;
        }
        // Text before the first topic belongs to none and is dropped.
        if (topics.empty()) continue;
        if (IsBlank(line)) {
            inParagraph = false;
            continue;
        }
        std::vector<std::string>& paragraphs = topics.back().Paragraphs;
        const std::string words = Trimmed(line);
        // The test is on the trimmed text, so an indented "- " line still starts its own
        // paragraph: "a" then "- b" give two paragraphs.
        if (inParagraph && words.rfind("- ", 0) != 0) {
            paragraphs.back() += ' ' + words;
        } else {
            paragraphs.push_back(words);
            inParagraph = true;
        }
    }
    return topics;
}

THelpTopic ReadHelpTopic(const std::string& path, int context) {
    for (const THelpTopic& topic : ParseHelpTopics(LoadTextLines(path))) {
        if (topic.Context == context) return topic;
    }
    throw Exception("Help topic " + std::to_string(context) + " is missing from " + path);
}

}  // namespace quorvel
