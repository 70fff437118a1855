#!/usr/bin/env python3
"""The upload script's stand-in: PUTs the proxy to the fake store named in
FAKE_PROXY_STORE_URL and prints its address the way the real one does.
Usage: r2_upload.py PROXY SESSION_ID"""
import os
import sys
import urllib.request

proxy, session = sys.argv[1], sys.argv[2]
name = session + "-" + os.path.basename(proxy)
url = os.environ["FAKE_PROXY_STORE_URL"] + "/" + name
with open(proxy, "rb") as movie:
    request = urllib.request.Request(url, data=movie.read(), method="PUT")
urllib.request.urlopen(request, timeout=20).read()
print("uploaded " + name)
print("PRE-SIGNED URL: " + url + "?signature=fake\r")
