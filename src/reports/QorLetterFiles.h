#pragma once
// The letter kept beside a template (same name, ".rtf"): the rich text the
// letter editor offers (bold, italic, underline, strikeout, bullets, left,
// right and centred paragraphs) read into and written from a text document.
#include <string>

class QTextDocument;

namespace qor::reports {

// The letter file beside a template.
std::string LetterFileName(const std::string& templatePath);
// Replaces the document's content; raises the file error when the file
// cannot be read.
void ReadLetterFile(const std::string& fileName, QTextDocument& document);
void WriteLetterFile(const std::string& fileName, const QTextDocument& document);
// The same on texts.
void LetterFromRtf(const std::string& rtf, QTextDocument& document);
std::string LetterToRtf(const QTextDocument& document);

}  // namespace qor::reports
