// The digest login's two halves: reading a device's challenge and signing requests with it.

#include "device_api/device_apis/bitmain/digest_authentication.h"
#include "device_api/http_client/http_auth_params.h"
#include "exceptions/app_exception.h"

#include <QCryptographicHash>
#include <QSet>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The parameters of a signed header.
HttpAuthScheme credentialsOf(const QByteArray &header)
{
    // A failed EXPECT_EQ doesn't stop the test, and value(0) of an empty list is a default scheme,
    // so an unreadable header shows up as failed expectations and not as an access out of range.
    const auto schemes = parseHttpAuth(header);
    EXPECT_EQ(schemes.size(), 1);
    return schemes.value(0);
}

QByteArray md5(const QByteArray &text)
{
    // The hash is returned as lower-case hex text. That matters where calls are nested: the outer
    // hash runs over the 32 hex digits of the inner one, not over its 16 raw bytes.
    return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
}

TEST(DigestChallenge, TheFirstDigestChallengeThisClientCanAnswer)
{
    // Each case is a list of header values, since a device may send several challenges in one
    // header or spread over several. An expected nonce of "" differs from none: the first is a
    // challenge to answer, the second is no challenge.
    const struct {
        QList<QByteArray> values;
        std::optional<QString> nonce; // none: no challenge to answer
    } cases[] = {
        {{R"(Digest realm="antMiner Configuration", nonce="abc", qop="auth")"}, "abc"},
        // Scheme names ignore case; a Basic challenge before it in the same header is skipped.
        {{R"(Basic realm="x", digest realm="r", nonce="n1", qop="auth,auth-int")"}, "n1"},
        {{R"(Basic realm="x")", R"(Digest realm="r", nonce="n2")"}, "n2"},
        // A realm given with an empty nonce still logs in.
        {{R"(Digest realm="r", nonce="")"}, ""},
        {{R"(Digest realm="", nonce="")"}, std::nullopt},
        {{R"(Digest nonce="n")"}, std::nullopt},
        {{R"(Digest realm="r")"}, std::nullopt},
        {{R"(Basic realm="Device Configuration")"}, std::nullopt},
        {{}, std::nullopt},
        // Protections and algorithms this client cannot give.
        {{R"(Digest realm="r", nonce="n", qop="auth-int")"}, std::nullopt},
        {{R"(Digest realm="r", nonce="n", algorithm=SHA-512-256)"}, std::nullopt},
        {{R"(Digest realm="r", nonce="n", algorithm=SHA-512-256, Digest realm="r", nonce="n3")"}, "n3"},
        // Broken headers give nothing, never a failure.
        {{R"(Digest realm="r, nonce=)"}, std::nullopt},
        {{"Digest ,,, = \"\""}, std::nullopt},
    };
    for (const auto &[values, nonce] : cases) {
        const auto challenge = DigestChallenge::fromHeaderValues(values);
        // A missing challenge is mapped to nullopt before the comparison, which keeps it apart
        // from a challenge whose nonce is empty. The message shows just the first header value and
        // is blank for the case without values.
        EXPECT_EQ(challenge ? std::optional(challenge->nonce) : std::nullopt, nonce)
            << values.value(0).toStdString();
    }

    // The raw string puts real backslashes into the header, so the realm must come out with its
    // quotes but without the backslashes. The unquoted stale=TRUE also checks that the flag is
    // read regardless of case.
    const auto full = DigestChallenge::fromHeaderValues(
        {R"(Digest realm="a \"quoted\" realm", nonce="n", opaque="op", qop="auth", algorithm=MD5-sess, stale=TRUE)"});
    ASSERT_TRUE(full);
    EXPECT_EQ(full->realm, R"(a "quoted" realm)");
    EXPECT_EQ(full->opaque, "op");
    EXPECT_EQ(full->qop, QStringList{"auth"});
    EXPECT_EQ(full->algorithm, "MD5-sess");
    EXPECT_TRUE(full->stale);
}

// The example of RFC 2617, section 3.5, with this client's own client nonce.
TEST(DigestAuthentication, SignsAsTheStandardsExampleDoes)
{
    DigestAuthentication digest(
        "Mufasa", "Circle Of Life",
        *DigestChallenge::fromHeaderValues({R"(Digest realm="testrealm@host.com", qop="auth,auth-int", )"
                                            R"(nonce="dcd98b7102dd2f0e8b11d0f600bfb0c093", )"
                                            R"(opaque="5ccc069c403ebaf9f0171e9517f40e41")"}));
    const QByteArray header = digest.authenticate(HttpMethod::get, "/dir/index.html");
    // The fixed prefix can be compared as text only up to the client nonce, which differs on each
    // run. What follows it is checked through the parsed parameters.
    ASSERT_TRUE(header.startsWith(
        "Digest username=\"Mufasa\", realm=\"testrealm@host.com\", "
        "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", uri=\"/dir/index.html\", cnonce=\""));
    const HttpAuthScheme credentials = credentialsOf(header);
    EXPECT_EQ(credentials.param("nc"), "00000001");
    // The challenge offers both auth and auth-int; the client must pick auth.
    EXPECT_EQ(credentials.param("qop"), "auth");
    EXPECT_EQ(credentials.param("opaque"), "5ccae9def942d440d1994483c5976ee6");
    // This looks at the raw text because parsed values no longer show whether they were quoted:
    // nc, qop and algorithm must stand without quotes. The algorithm is written as MD5 although
    // the challenge named none.
    EXPECT_TRUE(header.contains(", nc=00000001, qop=auth, algorithm=MD5, response=\""));
    // HA1 and HA2 of the example, computed with the standard's own numbers.
    const QByteArray cnonce = *credentials.param("cnonce");
    // The expected value is built from the nonce the header really carried, in the order HA1,
    // nonce, count, client nonce, qop, HA2. A fixed response can't be expected here, because the
    // client nonce goes into the hash.
    EXPECT_EQ(credentials.param("response"),
              md5("939e7578ed9e3c518a452acee763bce9:dcd98b7102dd2f0e8b11d0f600bfb0c093:00000001:" + cnonce +
                  ":auth:39aff3a2bab6126f332b942af96d3366"));

    // The client nonce is random, never repeated; the count rises.
    const HttpAuthScheme next = credentialsOf(digest.authenticate(HttpMethod::post, "/cgi-bin/blink.cgi"));
    EXPECT_NE(next.param("cnonce"), cnonce);
    EXPECT_EQ(next.param("cnonce")->size(), 32);
    // The count belongs to the challenge and not to the request's target, so it goes on from 1 to
    // 2 although the method and the path have changed.
    EXPECT_EQ(next.param("nc"), "00000002");
    EXPECT_EQ(digest.requestCount(), 2u);
}

TEST(DigestAuthentication, CountsWrapAfter0x10000000AndStartAgainOnAFreshChallenge)
{
    const DigestChallenge challenge{.realm = "r", .nonce = "n", .qop = {"auth"}};
    // The last argument is the count already used. Starting from 0x0FFFFFFF, the next request
    // takes 0x10000000, the highest count expected here, without signing millions of requests
    // first.
    DigestAuthentication digest("root", "kelp", challenge, 0x0FFFFFFF);
    EXPECT_EQ(credentialsOf(digest.authenticate(HttpMethod::get, "/")).param("nc"), "10000000");
    // The request after 0x10000000 gets 1, not 0x10000001 and not 0.
    EXPECT_EQ(credentialsOf(digest.authenticate(HttpMethod::get, "/")).param("nc"), "00000001");

    // The count stands at 1 now, so a renewal that changed only the nonce would give the next
    // request 00000002. The 00000001 expected below shows that the count restarts too.
    digest.renew({.realm = "r", .nonce = "fresh", .qop = {"auth"}});
    const HttpAuthScheme renewed = credentialsOf(digest.authenticate(HttpMethod::get, "/"));
    EXPECT_EQ(renewed.param("nonce"), "fresh");
    EXPECT_EQ(renewed.param("nc"), "00000001");

    // EXPECT_THROW checks only the type of the exception. The inner try checks its message and
    // must throw it again, or EXPECT_THROW would see no exception and fail.
    EXPECT_THROW(
        {
            try {
                digest.authenticate(HttpMethod::none, "stats");
            } catch (const AppException &error) {
                EXPECT_EQ(error.message(), "error.repository.unlock_method_not_supported");
                throw;
            }
        },
        AppException);
}

TEST(DigestAuthentication, ServersOfTheOlderStandardAndSessionAlgorithms)
{
    // Without protections offered, the response has no client nonce or count (RFC 2069).
    DigestAuthentication plain("user", "pass", {.realm = "r", .nonce = "n"});
    const HttpAuthScheme old = credentialsOf(plain.authenticate(HttpMethod::get, "/x"));
    // The parameters are optionals, so this tests that they are absent; one sent with an empty
    // value would count as present and fail.
    EXPECT_FALSE(old.param("cnonce") || old.param("nc") || old.param("qop") || old.param("opaque"));
    // Without qop the hash covers just HA1, the nonce and HA2.
    EXPECT_EQ(old.param("response"), md5(md5("user:r:pass") + ":n:" + md5("GET:/x")));

    DigestAuthentication session("user", "pass",
                                 {.realm = "r", .nonce = "n", .qop = {"auth"}, .algorithm = "MD5-sess"});
    const HttpAuthScheme sess = credentialsOf(session.authenticate(HttpMethod::get, "/x"));
    const QByteArray cnonce = *sess.param("cnonce");
    EXPECT_EQ(sess.param("algorithm"), "MD5-sess");
    // For the session algorithm HA1 is hashed once more together with the nonce and the client
    // nonce. The client nonce therefore enters twice: inside HA1 and again after the count.
    EXPECT_EQ(sess.param("response"), md5(md5(md5("user:r:pass") + ":n:" + cnonce) + ":n:00000001:" + cnonce +
                                          ":auth:" + md5("GET:/x")));

    // Texts with quotes are escaped, not cut short.
    DigestAuthentication quoted(R"(a"b\c)", "p", {.realm = "r", .nonce = "n"});
    // The parser undoes the escaping, so the name must survive the round trip. An unescaped quote
    // would end the username after its first letter.
    EXPECT_EQ(credentialsOf(quoted.authenticate(HttpMethod::get, "/")).param("username"), R"(a"b\c)");
}

// Requests of many threads on one session never share a count.
TEST(DigestAuthentication, ConcurrentRequestsTakeDistinctCounts)
{
    DigestAuthentication digest("root", "kelp", {.realm = "r", .nonce = "n", .qop = {"auth"}});
    constexpr int threads = 4;
    constexpr int perThread = 500;
    // Each thread appends to its own list, so the lists need no lock and the digest is the only
    // object the threads change together.
    std::vector<QByteArray> counts[threads];
    std::vector<std::unique_ptr<QThread>> workers;
    for (int t = 0; t < threads; ++t) {
        // The thread number is captured by value because the loop changes t while earlier threads
        // already run. The digest and the lists are captured by reference and must outlive the
        // threads, which the waits below ensure.
        workers.emplace_back(QThread::create([&, t] {
            for (int i = 0; i < perThread; ++i)
                counts[t].push_back(*credentialsOf(digest.authenticate(HttpMethod::get, "/")).param("nc"));
        }));
        workers.back()->start();
    }
    QSet<QByteArray> all;
    for (int t = 0; t < threads; ++t) {
        // A thread's list may be read only after its wait, when the thread has finished writing to
        // it.
        workers[t]->wait();
        for (const QByteArray &count : counts[t])
            all.insert(count);
    }
    // The set drops duplicates, so two requests sharing a count would leave it with fewer than 4 *
    // 500 = 2000 entries.
    EXPECT_EQ(all.size(), threads * perThread);
    // A total of 2000 also shows that no increment was lost between the threads.
    EXPECT_EQ(digest.requestCount(), quint32(threads * perThread));
}

} // namespace
