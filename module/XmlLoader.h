#pragma once
// XML for the whole module. Every document the module reads goes through TinyXML as this build
// links it (cmake/Dependencies.cmake, XmlLoader.cpp):
// - TiXmlDocument::LoadFile(name, encoding) reads the file through the host's virtual file
//   system when that is on and from disk otherwise. A loader calls it and checks its result; a
//   document that fails to load keeps its error and holds no nodes.
// - Every element parse counts how deep it is nested, in LoadFile and in a direct Parse alike.
//   TinyXML parses nested elements recursively, so text nested deeper than
//   kMaxXmlNestingDepth elements is refused with TIXML_ERROR_PARSING_ELEMENT rather than
//   exhausting the stack; no declaration, comment, CDATA section, DOCTYPE or processing
//   instruction before it can hide the depth, since the count is the parser's own.
// Loaders therefore need no guard of their own. The count is module-wide and unlocked, like the
// module's other static state: documents are parsed on one thread at a time.

// Far deeper than any resource or archive the module reads, and far from the stack's limit.
constexpr int kMaxXmlNestingDepth = 256;
