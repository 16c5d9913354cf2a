// Help pages and the documentation file.
#pragma once

namespace help {

// Shows the topic's pages; returns at once for a topic without pages.
void showHelp(int topic);
enum class DocumentationResult { Shown, NotFound };
DocumentationResult showDocumentation();

} // namespace help
