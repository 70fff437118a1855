#pragma once
// The texts of a session invitation: the HTML mail the signed-in account
// sends, the Gmail request that carries it, the mail link for everyone else,
// and what the invite modal and the host start tell the user. Pure.
#include <string>
#include <vector>

inline constexpr const char* kInvitationSubject = "Dovrane Review session invitation";

// A header value without its CR and LF bytes.
std::string MailHeaderValue(const std::string& text);
std::string InvitationHtmlBody(const std::string& host_name, const std::string& session_name, const std::string& link);
// One "mailto:" address for all recipients with the plain-text invitation.
std::string InvitationMailtoText(const std::vector<std::string>& recipients, const std::string& session_name,
                                 const std::string& link);
// One recipient's "mailto:" with the given subject and body.
std::string SingleMailtoText(const std::string& recipient, const std::string& subject, const std::string& body);
// The JSON body of the Gmail send request: {"raw": base64url of the message}.
std::string GmailSendBody(const std::string& from, const std::string& to, const std::string& subject,
                          const std::string& html_body);
// Whether a Gmail answer says the mail went: JSON with an "id".
bool GmailAnswerSent(const std::string& answer);
// "Sent to 1 person." / "Sent to 3 people."
std::string SentToText(std::size_t count);
// The host start's toast: "Invitations sent to N people" (no singular).
std::string InvitationsSentToast(std::size_t count);
