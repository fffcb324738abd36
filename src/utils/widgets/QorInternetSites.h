#pragma once
// Mail from the program: a new message in the user's mail program through a
// "mailto:" address, a ready message file (".eml") that the mail program
// opens as an unsent message, and a message with attachments handed to the
// mail program's compose window through xdg-email. Main thread only.
//
// Texts are the program's 8-bit text (Windows-1252); file names are local
// file names.
#include <cstdint>
#include <string>

#include "StringList.h"

class QWidget;

// Opens "mailto:?to=%s&subject=%s&cc=%s&bcc=%s&body=%s" with OpenUrl
// (raises when nothing opens it). Each value is percent-encoded (UTF-8), so
// that an "&", "=", "#" or "%" in a value stays inside its field.
void ComposeMail(const std::string& to, const std::string& subject, const std::string& body, const std::string& cc,
                 const std::string& bcc);
// The same address with the arguments in this order.
void MailViaBrowser(const std::string& to, const std::string& subject, const std::string& cc, const std::string& bcc,
                    const std::string& body);

// Size of a file that others may hold open; -1 when it does not exist.
// Raises EFileError when it exists but cannot be opened.
int64_t SharedFileSize(const std::string& fileName);
// "SUPPORT: Client Data Packet (%.0n Bytes)" with the size grouped in
// thousands.
std::string ClientDataPacketSubject(int64_t size);

// A new message asking the user to attach the file by hand, or saying that
// it does not exist.
void ComposeMailWithFileNote(const std::string& to, const std::string& fileName);

// Writes the file's text as a ready message, the temporary folder + the
// file's name with the extension ".eml" (headers, then every line with "="
// written as "=3d"), and opens it with OpenDocument. A missing file gives a
// "mailto:" message saying so instead.
void ComposeEmlFromFile(const std::string& to, const std::string& fileName, const std::string& subject);

// Hands a message to the mail program's compose window: `values` holds
// "to", "cc", "bcc", "subject", "body" and "attachment0", "attachment1", ...
// (an empty value counts as absent; the attachments end at the first absent
// one). The addresses of "cc" and "bcc" are separated by commas.
// Runs "xdg-email" with an argument list while the program's windows are
// disabled. False when the program is missing or ends with an error; with
// `showError` the user is told "Error while trying to send email".
bool SendMailByMapi(QWidget* parentWindow, const qor::StringList& values, bool showError);
