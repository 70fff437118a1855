#pragma once
// The HTTPS transport of one site, over cpp-httplib and OpenSSL. Certificates
// are always checked: against the system's roots plus the site's own CA file
// when it names one. Loopback sites are never sent through a proxy.
#include <memory>
#include <string>

#include "net/http_types.h"

// Null with `error` set when the base URL is not http(s) or the proxy is not
// an http://host:port address.
std::unique_ptr<ITransport> MakeHttplibTransport(const HttpTransportConfig& config, std::string* error);

// The proxy a request to `url` takes from the environment (HTTPS_PROXY or
// HTTP_PROXY, either case), empty when NO_PROXY names its host, when the host
// is a loopback one, or when none is set.
std::string EnvironmentProxyFor(const std::string& scheme, const std::string& host);

// A multipart/form-data body of the parts, and its content type.
std::string MultipartBody(const std::vector<HttpFormPart>& parts, const std::string& boundary);
