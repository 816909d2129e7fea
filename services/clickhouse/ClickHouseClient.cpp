// The HTTP interface through libcurl.
#include "services/clickhouse/ClickHouseClient.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>

#include <curl/curl.h>
#include <unistd.h>

#include "services/clickhouse/ClickHouseText.h"

namespace {

// Sends each query as one POST through libcurl and turns a failure into one line of text. Query
// gathers what Stream hands on; Stream names the query with an id and calls _Run, whose libcurl
// callbacks share one STransfer: the header callback decides whether the body is answer or error
// text, the body callback passes it on or keeps it, and the progress callback watches the cancel
// flag. When _Run fails, Stream has _Kill end the query on the server by that id. The URL must
// have passed ParseServerUrl, since its scheme is relied on.
struct STransfer
{
	const std::function<bool(const char*, size_t)>* take = nullptr;
	std::atomic<bool>* cancelled = nullptr;
	// Whether the answer is a success (200); else its text is the server's
	// reason.
	bool failing = false;
	// Set when `take` itself stopped the transfer, so that _Run leaves alone the reason `take`
	// gave.
	bool refused = false;
	std::string error;
	std::string* whyNot = nullptr;
};

size_t TakeHeader(char* bytes, size_t size, size_t count, void* data)
{
	STransfer* transfer = static_cast<STransfer*>(data);
	size_t length = size * count;
	// Each status line decides anew, so after an interim "100 Continue" the final "200 OK" wins.
	// In "HTTP/1.1 200 OK" the code is read just past the first space.
	if (length > 9 && strncmp(bytes, "HTTP/", 5) == 0) {
		const char* space = static_cast<const char*>(memchr(bytes, ' ', length));
		transfer->failing = space == nullptr || strncmp(space + 1, "200", 3) != 0;
	}
	return length;
}

size_t TakeBody(char* bytes, size_t size, size_t count, void* data)
{
	STransfer* transfer = static_cast<STransfer*>(data);
	size_t length = size * count;
	// An error text never reaches `take`. Past 4000 bytes it is dropped but still reported as
	// taken, as a shorter count would make libcurl abort and hide the server's reason.
	if (transfer->failing) {
		if (transfer->error.size() < 4000)
			transfer->error.append(bytes, length);
		return length;
	}
	if (!(*transfer->take)(bytes, length)) {
		transfer->refused = true;
		return 0;
	}
	return length;
}

int Progress(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
	// Anything but 0 makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK, so a cancel
	// takes effect at the next progress call, not at once.
	return static_cast<STransfer*>(data)->cancelled->load() ? 1 : 0;
}

// "Code: 60, e.displayText() = DB::Exception: Table default.t doesn't
// exist., e.what() = DB::Exception" -> "Table default.t doesn't exist."
std::string ServerReason(const std::string& text)
{
	std::string reason = text;
	const char kShown[] = "e.displayText() = ";
	if (size_t at = reason.find(kShown); at != std::string::npos)
		reason = reason.substr(at + strlen(kShown));
	// Tested at the start only, so the cut above has to come first; 15 is the length of the
	// prefix.
	if (reason.rfind("DB::Exception: ", 0) == 0)
		reason = reason.substr(15);
	if (size_t end = reason.find(", e.what() = "); end != std::string::npos)
		reason.resize(end);
	for (char& c : reason) {
		if (c == '\n' || c == '\r' || c == '\t')
			c = ' ';
	}
	while (!reason.empty() && reason.back() == ' ')
		reason.pop_back();
	if (reason.size() > 300)
		reason = reason.substr(0, 300) + "…";
	return reason.empty() ? std::string("the server gives no reason") : reason;
}

std::string UrlEscaped(CURL* curl, const std::string& text)
{
	// The escaped text is libcurl's own buffer: it is copied, then given back with curl_free,
	// which accepts null.
	char* escaped = curl_easy_escape(curl, text.c_str(), int(text.size()));
	std::string result = escaped != nullptr ? escaped : "";
	curl_free(escaped);
	return result;
}

// Shared by all clients, so that libcurl's global set-up runs once however many threads make a
// client.
std::once_flag sCurlStarted;

} // namespace

bool ParseServerUrl(const std::string& url, SClickHouseServer* server, std::string* whyNot)
{
	size_t scheme = url.find("://");
	std::string kind = scheme == std::string::npos ? "" : url.substr(0, scheme);
	// A URL without "://" gives an empty kind and is refused here, so `scheme + 3` below is always
	// a real position.
	if (kind != "http" && kind != "https") {
		*whyNot = "the server's address must be an http:// or https:// URL";
		return false;
	}
	std::string rest = url.substr(scheme + 3);
	std::string authority = rest.substr(0, rest.find('/'));
	if (authority.find('@') != std::string::npos) {
		*whyNot = "the server's URL holds a user or password, which anyone may read on a command "
		          "line: give --user and --password-file";
		return false;
	}
	if (authority.empty()) {
		*whyNot = "the server's URL names no host";
		return false;
	}
	if (rest.find_first_of("?#") != std::string::npos) {
		*whyNot = "the server's URL must not hold a query (?…)";
		return false;
	}
	server->url = url;
	while (!server->url.empty() && server->url.back() == '/')
		server->url.pop_back();
	return true;
}

ClickHouseClient::ClickHouseClient(const SClickHouseServer& server) : fServer(server)
{
	std::call_once(sCurlStarted, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string ClickHouseClient::Name() const
{
	std::string host = fServer.url.substr(fServer.url.find("://") + 3);
	return "clickhouse " + host;
}

bool ClickHouseClient::Query(const std::string& query, std::string* answer, std::string* whyNot)
{
	// After a failure `answer` may hold the part that came before it.
	answer->clear();
	return Stream(
	    query,
	    [answer](const char* bytes, size_t length) {
		    answer->append(bytes, length);
		    return true;
	    },
	    whyNot);
}

bool ClickHouseClient::Stream(const std::string& query,
                              const std::function<bool(const char*, size_t)>& take,
                              std::string* whyNot, const std::string& settings)
{
	// Clears a Cancel meant for an earlier query. fStopped is read again after the store: a Stop
	// that falls between the two has its fCancelled overwritten, but is caught by the test below.
	fCancelled = fStopped.load();
	if (fStopped) {
		*whyNot = "cancelled";
		return false;
	}
	std::string id = _NewQueryId();
	if (_Run(query, id, settings, take, whyNot))
		return true;
	// A query stopped here may still run there.
	_Kill(id);
	return false;
}

std::string ClickHouseClient::_NewQueryId()
{
	static std::atomic<unsigned> sCount = 0;
	std::random_device random;
	char id[64];
	// Process, counter and random number together keep ids apart between clients and processes,
	// since _Kill ends whatever query bears the id. The longest id fits well within 64 bytes.
	snprintf(id, sizeof(id), "qv-%d-%u-%08x", int(getpid()), sCount++, unsigned(random()));
	return id;
}

bool ClickHouseClient::_Run(const std::string& query, const std::string& id,
                            const std::string& settings,
                            const std::function<bool(const char*, size_t)>& take,
                            std::string* whyNot)
{
	CURL* curl = curl_easy_init();
	if (curl == nullptr) {
		*whyNot = "no memory for a connection";
		return false;
	}
	std::string url = fServer.url + "/?query_id=" + UrlEscaped(curl, id) +
	                  "&max_execution_time=" + std::to_string(fServer.timeLimit);
	// Appended as it stands, so `settings` must already be escaped for a URL.
	if (!settings.empty())
		url += "&" + settings;
	if (!fServer.database.empty())
		url += "&database=" + UrlEscaped(curl, fServer.database);
	curl_slist* headers = nullptr;
	if (!fServer.user.empty())
		headers = curl_slist_append(headers, ("X-ClickHouse-User: " + fServer.user).c_str());
	if (!fServer.password.empty())
		headers = curl_slist_append(headers, ("X-ClickHouse-Key: " + fServer.password).c_str());
	STransfer transfer;
	transfer.take = &take;
	transfer.cancelled = &fCancelled;
	char curlError[CURL_ERROR_SIZE] = {};
	curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
	curl_easy_setopt(curl, CURLOPT_POST, 1L);
	// libcurl keeps only the pointer, so `query` must outlive curl_easy_perform; the size is given
	// because the data is not measured by its closing zero.
	curl_easy_setopt(curl, CURLOPT_POSTFIELDS, query.data());
	curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(query.size()));
	curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
	curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, TakeHeader);
	curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
	curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, TakeBody);
	curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
	// Without this libcurl never calls Progress, and a cancel would go unseen.
	curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
	curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
	curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
	curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, curlError);
	curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
	// The server's own limit comes first; this one is for a server that
	// does not answer at all.
	curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(fServer.timeLimit) + 5);
	// Keeps libcurl from using signals for its timeouts, which is unfit for a program with several
	// threads.
	curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
	CURLcode code = curl_easy_perform(curl);
	long status = 0;
	curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
	// The list is still in use during the transfer, so it is freed only now; the status had to be
	// read before the handle goes.
	curl_slist_free_all(headers);
	curl_easy_cleanup(curl);
	// Comes first: a refusal by `take` also shows up as a write error, and the tests below would
	// replace its `whyNot`.
	if (transfer.refused)
		return false;
	if (code == CURLE_ABORTED_BY_CALLBACK) {
		*whyNot = "cancelled";
		return false;
	}
	if (code == CURLE_OPERATION_TIMEDOUT) {
		*whyNot =
		    "no answer within " + std::to_string(fServer.timeLimit) + " s; the query was cancelled";
		return false;
	}
	if (code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST) {
		*whyNot = std::string("cannot connect: ") +
		          (curlError[0] != '\0' ? curlError : curl_easy_strerror(code));
		return false;
	}
	if (transfer.failing || status != 200) {
		std::string reason = ServerReason(transfer.error);
		if (reason.find("Timeout exceeded") != std::string::npos)
			reason = "over the time limit of " + std::to_string(fServer.timeLimit) +
			         " s; the query was cancelled (" + reason + ")";
		*whyNot = reason;
		return false;
	}
	// The status was 200 but the transfer failed midway; `take` has already had some pieces, so
	// its caller must discard them.
	if (code != CURLE_OK) {
		*whyNot = std::string("the answer broke off: ") +
		          (curlError[0] != '\0' ? curlError : curl_easy_strerror(code));
		return false;
	}
	return true;
}

void ClickHouseClient::_Kill(const std::string& id)
{
	SClickHouseServer server = fServer;
	server.timeLimit = 5;
	// A client of its own, with a cancel flag that is not set, so the kill goes out even after
	// Cancel or Stop. It calls _Run, not Stream, so a failed kill starts no further one, and its
	// `whyNot` is dropped to keep the first failure's reason.
	ClickHouseClient killer(server);
	std::string answer, whyNot;
	killer._Run(
	    "KILL QUERY WHERE query_id = " + QuoteString(id) + " ASYNC", killer._NewQueryId(), "",
	    [](const char*, size_t) { return true; }, &whyNot);
}

bool DescribeTable(ClickHouseClient& client, const std::string& table,
                   std::map<std::string, std::string>* types, std::string* whyNot)
{
	std::string answer;
	if (!client.Query("DESCRIBE TABLE " + QuoteIdentifier(table) + " FORMAT TabSeparated", &answer,
	                  whyNot))
		return false;
	size_t start = 0;
	while (start < answer.size()) {
		size_t end = answer.find('\n', start);
		// On a last line without a newline `end` is npos, and substr stops at the end of the text.
		std::string line = answer.substr(start, end - start);
		start = end == std::string::npos ? answer.size() : end + 1;
		size_t tab = line.find('\t');
		if (tab == std::string::npos)
			continue;
		// For "x\tUInt32\t" the tabs are at 1 and 8, so 6 characters from 2 give "UInt32"; what
		// follows the type is ignored.
		size_t typeEnd = line.find('\t', tab + 1);
		(*types)[line.substr(0, tab)] = line.substr(tab + 1, typeEnd - tab - 1);
	}
	return true;
}
