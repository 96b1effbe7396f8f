// Compiled alone by the tests keys.listed_literal_builds and
// keys.unlisted_literal_does_not_build: a key spelt wrong must not build.
#include "record/keys.h"

#ifdef FAPIAO_UNLISTED_KEY
constexpr fapiao::Key kKey = "InvoiceNumber";
#else
constexpr fapiao::Key kKey = "InvoiceNo";
#endif

int main() { return kKey.text().empty() ? 1 : 0; }
