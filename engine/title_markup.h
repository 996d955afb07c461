// A page's title keeps the markup it was written with, but that markup must
// end where the entry's link text ends: the catalogue writes the title
// between "<A href=…><b>" and "</b></A>", and every entry and the footer
// follow it in the same page.
#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// The title as a browser should read it inside its entry. Bytes are kept as
// they stand, with three kinds of change, each only where the markup would
// otherwise reach past the title:
// - markup that does not end inside the title (an unclosed "<!--", a tag
//   without its ">", an open quote) and an element that takes everything up
//   to its end tag as text ("<script>", "<style>", "<textarea>", "<title>",
//   "<noscript>" and the like) whose end tag is not in the title: its "<" is
//   written "&lt;", so it shows as the text it is;
// - a link (the entry is a link already, and a link inside a link ends the
//   outer one), "<plaintext>", the elements that act on the whole page
//   ("<html>", "<body>", "<base>", "<meta>"), blocks ("<div>", "<h1>",
//   "<p>", "<table>", "<details>" and the like, which would split the entry
//   in two), and an end tag of an element that the title did not open (it
//   could end the entry's link or the header's own elements): the tag's "<"
//   is written "&lt;";
// - elements the title opens and leaves open ("<i>", "<font …>",
//   "<select>") are closed at its end, last opened first.
// A title that leaves nothing open comes back byte for byte.
std::string TitleMarkupContained(std::string_view title);

}  // namespace quorvel
