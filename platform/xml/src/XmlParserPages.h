// The pages the XML parser keeps a document's nodes and attributes in. A page of fresh memory is
// had in one call rather than a fault for each small page it spans as the parser fills it;
// memory used before is left as it is.
#pragma once

namespace XmlParserPages {
// Sets the parser's allocation functions; once for the process, before the first parse.
void Install();
}  // namespace XmlParserPages
