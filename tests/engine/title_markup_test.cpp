// A title's markup kept inside its entry of the catalogue.
#include <gtest/gtest.h>

#include <string>

#include "engine/title_markup.h"

namespace quorvel {
namespace {

// Each case pairs a label shown when a check fails with the title given to TitleMarkupContained
// and the exact text it should return.
struct TCase {
    const char* what;
    std::string title;
    std::string written;
};

// Taking the array by reference lets the compiler deduce N, so every case table can be passed as
// it is and each failure names its case through what.
template <size_t N>
void ExpectWritten(const TCase (&cases)[N]) {
    for (const TCase& c : cases) EXPECT_EQ(TitleMarkupContained(c.title), c.written) << c.what;
}

// Each title here closes, inside itself, everything it opens: lone ampersands and angle brackets,
// void and self-closed tags, comments in their short forms, declarations, character data, raw-text
// elements with their own end tags, and nested inline elements. So nothing needs to change.
TEST(TitleMarkupTest, ATitleThatLeavesNothingOpenIsWrittenByteForByte) {
    const std::string titles[] = {
        "My Page",
        "",
        "Tom & Jerry &amp; friends",
        "a < b > c",
        "3<4",
        "<",
        "My <b>Page</b>",
        "<B>Loud</b> and <I>tilted</I>",
        "Logo <img src=\"logo.png\" alt=\"a > b\"> Company",
        "Line<br>break<br/>and <wbr>",
        "<span class='x' title=\"it's\">Quoted</span>",
        "<font color=red size=+1>Red</font>",
        "A <!-- remark --> B <!----> C <!--> D <!---> E",
        "<!DOCTYPE html> and <?xml version=\"1.0\"?>",
        "<![CDATA[ raw ]]> data",
        "<script>var x = '<b>';</script>Script",
        "<STYLE>p{}</STYLE >Style",
        "<textarea>a <b> c</textarea>",
        "<span><small>Inline</small></span>",
        "<svg viewBox=\"0 0 1 1\"><circle r=\"1\"/></svg>",
        "<math/> and <svg/>",
        "Empty end tag </> stays",
        "<b data-x=a>Unquoted</b>",
        "<i>One<b>Two</b></i>",
    };
    // The expected output is the input itself, so any byte changed, escaped or added makes the
    // check fail.
    for (const std::string& title : titles) EXPECT_EQ(TitleMarkupContained(title), title) << title;
}

// Each construct here would still be open when the title ends. The expected text has only its '<'
// turned into "&lt;", while '>' and the other bytes are kept. In the single-quoted case the later
// "</b" is escaped too, because its "<b" was never opened as an element.
TEST(TitleMarkupTest, MarkupThatWouldRunPastTheTitleIsShownAsText) {
    const TCase cases[] = {
        {"an unclosed comment", "Comment <!-- never closed", "Comment &lt;!-- never closed"},
        {"a comment closed only by the entry", "x <!-- y --", "x &lt;!-- y --"},
        {"a tag without its end", "Cut <img src=x", "Cut &lt;img src=x"},
        {"an open quote", "<span title=\"x>y", "&lt;span title=\"x>y"},
        {"a single-quoted value left open", "<b class='x>Bold</b>", "&lt;b class='x>Bold&lt;/b>"},
        {"a lone tag opener at the end", "Less <b", "Less &lt;b"},
        {"an end tag opener at the end", "Ends </", "Ends &lt;/"},
        {"an end tag cut at the end of its line", "signal</h2", "signal&lt;/h2"},
        {"a declaration without its end", "<!DOCTYPE", "&lt;!DOCTYPE"},
        {"a declaration opener at the end", "Bang <!", "Bang &lt;!"},
        {"a processing instruction left open", "<?php echo", "&lt;?php echo"},
        {"character data left open", "<![CDATA[ x > y", "&lt;![CDATA[ x > y"},
        {"a script without its end tag", "<script>alert(1)", "&lt;script>alert(1)"},
        {"a style without its end tag", "<style>body{display:none}", "&lt;style>body{display:none}"},
        {"a textarea without its end tag", "<textarea>Swallow", "&lt;textarea>Swallow"},
        {"a title without its end tag", "<title>Twice", "&lt;title>Twice"},
        {"a noscript without its end tag", "<noscript>No", "&lt;noscript>No"},
        {"an end tag that only looks like one", "<style>x</styles>", "&lt;style>x&lt;/styles>"},
        {"a script whose end tag a comment hides", "<script><!--<script></script>x",
         "&lt;script>&lt;!--<script></script>x"},
    };
    ExpectWritten(cases);
}

// These elements link elsewhere, act on the whole page or open blocks, and each is expected as
// text, with its '<' as "&lt;". End tags with no open element to close are treated the same way.
// In the table case only the table tag is escaped, while tr and td stay and are closed at the end.
TEST(TitleMarkupTest, LinksAndWholePageElementsAreShownAsText) {
    const TCase cases[] = {
        {"a link", "<a href=\"elsewhere.htm\">Elsewhere</a> Link",
         "&lt;a href=\"elsewhere.htm\">Elsewhere&lt;/a> Link"},
        {"a link in capitals", "<A HREF=x>X</A>", "&lt;A HREF=x>X&lt;/A>"},
        {"plaintext", "<plaintext>Rest", "&lt;plaintext>Rest"},
        {"a hidden body", "<body hidden>Body", "&lt;body hidden>Body"},
        {"html", "<html hidden>Html", "&lt;html hidden>Html"},
        {"a refresh", "<meta http-equiv=refresh content=\"0;url=x\">Go",
         "&lt;meta http-equiv=refresh content=\"0;url=x\">Go"},
        {"a base", "<base href=\"https://x/\">Base", "&lt;base href=\"https://x/\">Base"},
        {"the header's container ended", "</main>Out", "&lt;/main>Out"},
        {"the entry's bold ended", "Half</b> bold", "Half&lt;/b> bold"},
        {"a block", "<div>Block</div>", "&lt;div>Block&lt;/div>"},
        {"a heading in capitals", "<H1>Big</H1>", "&lt;H1>Big&lt;/H1>"},
        {"a paragraph", "One<p>Two", "One&lt;p>Two"},
        {"a rule", "Above<hr>Below", "Above&lt;hr>Below"},
        {"a table", "<table><tr><td>Cell", "&lt;table><tr><td>Cell</td></tr>"},
        {"details that would fold away", "<details>Folded", "&lt;details>Folded"},
        {"a list item", "<li>Item", "&lt;li>Item"},
        {"an end tag for an element already ended", "<i>x</i></i>", "<i>x</i>&lt;/i>"},
    };
    ExpectWritten(cases);
}

// Elements still open at the end are closed there in reverse order of opening, with their names in
// lower case. For example, "<font color=red><b>Red" gains "</b></font>". Void elements open
// nothing, and "/>" does not close a non-void element.
TEST(TitleMarkupTest, ElementsLeftOpenAreClosedAtTheEndLastFirst) {
    const TCase cases[] = {
        {"one", "<i>Tilted", "<i>Tilted</i>"},
        {"nested", "<font color=red><b>Red", "<font color=red><b>Red</b></font>"},
        {"one of two closed", "<i><b>x</b>", "<i><b>x</b></i>"},
        {"closed out of order", "<b><i>x</b>", "<b><i>x</b></i>"},
        {"the inner one of the same name", "<span><span>x</span>", "<span><span>x</span></span>"},
        {"underline and small", "<u><small>Low", "<u><small>Low</small></u>"},
        {"a select that would swallow tags", "<select>Pick", "<select>Pick</select>"},
        {"a template", "<template>Inert", "<template>Inert</template>"},
        {"capitals", "<SPAN>Shout", "<SPAN>Shout</span>"},
        {"void elements leave nothing open", "<br><img src=a><input>x", "<br><img src=a><input>x"},
        {"\"/>\" ends no element of a page", "<span/>Still open", "<span/>Still open</span>"},
        {"a drawing left open", "<svg><g>Shape", "<svg><g>Shape</g></svg>"},
    };
    ExpectWritten(cases);
}

}  // namespace
}  // namespace quorvel
