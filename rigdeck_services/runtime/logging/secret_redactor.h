#pragma once

#include <QString>

// Masks secrets in a log text before it is printed anywhere. Device replies and request
// bodies are logged as they are, and they carry such values:
// - the value after ":" or "=" of a name that says password, passwd, passphrase, pwd, token,
//   API key, secret, session id, private key or sysauth, that ends in "pw" ("pool1pw"), or
//   that holds the word pass, psw, psk or stok ("wallet_pass", "pass1", ";stok="); the JSON
//   key "key"; in plain text, JSON, JSON inside a JSON string (\"password\":\"…\") or forms;
// - whole Authorization and Cookie headers;
// - the password of a URL's user information, "@" signs in it included;
// - the password field of a cgminer pool command ("addpool|url,user,pass");
// - the value of an HTML password input.
//
// One pass over the text: the cost is linear in its length whatever it holds.
class SecretRedactor {
public:
    static QString redact(const QString &text);

    static constexpr auto mask = "***";
};
