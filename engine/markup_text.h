// Text from outside the page (a file name, a path) written into the
// catalogue, so that it shows as text and never becomes markup or a link to
// somewhere else.
#pragma once

#include <string>

namespace quorvel {

// "<" and ">" as character references; every other byte as it stands.
std::string AnglesEscaped(const std::string& text);

// "&", "<" and ">" as character references; every other byte as it stands.
std::string MarkupEscaped(const std::string& text);

// A file name as the value of an href in double quotes that a browser
// resolves, relative to the catalogue, to that very file: bytes that would
// end the attribute, start a fragment or query, begin an escape, name a
// scheme (":") or a network path ("\"), a blank at either end (which the
// browser drops) and bytes that are not UTF-8 are percent-encoded, and "&"
// is written "&amp;". Every other byte, blanks inside the name included,
// stays as it is.
std::string HrefOf(const std::string& fileName);

}  // namespace quorvel
