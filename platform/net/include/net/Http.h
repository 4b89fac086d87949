// Everything of the network stand-in: the class library's HTTP classes, the
// internet and urlmon functions, and the download engine.
#pragma once

#include <net/DownloadEngine.h>
#include <net/HttpConnection.h>
#include <net/HttpFile.h>
#include <net/HttpRequest.h>
#include <net/InternetException.h>
#include <net/InternetSession.h>
#include <net/NetSettings.h>
#include <net/UrlMon.h>
#include <net/WinInet.h>
