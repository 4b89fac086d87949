// The tag page of the product's web service that the engine tests serve: it
// speaks the panel's script contract for one data pack, has the pack's
// download button and keeps what the panel tells it.
#pragma once

namespace paneltest {

// A tag page as the service serves it: one data pack, its download button and
// the state the panel last told it.
inline const char kTagPage[] = R"page(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>常用</title>
<script>
var packs = {"12": {type: "2", name: "图集", icon: "kp12.png", version: "1.0", file: "atlas.pdf"}};
var states = {};
var positions = {};
var answers = [];
function pack(id) { return packs[String(id)] || {}; }
function getDownloadIds() { return "12|"; }
function getDownloadInstallType(id) { return pack(id).type; }
function getDownloadName(id) { return pack(id).name; }
function getDownloadIconUrl(id) { return ""; }
function getDownloadIconName(id) { return pack(id).icon; }
function getDownloadVersion(id) { return pack(id).version; }
function getDownloadBrief(id) { return "简介"; }
function getDownloadUrl(id) { return location.origin + "/packs/" + pack(id).file; }
function getDownloadFileName(id) { return pack(id).file; }
function getDownloadMD5(id) { return "0"; }
function getDownloadRegKeyName(id) { return "NULL"; }
function getDownloadSize(id) { return "1"; }
function getDownloadFree(id) { return "1"; }
function getDownloadPublicTime(id) { return "2026-10-08"; }
function getDownloadOS(id) { return "NULL"; }
function getDownloadPlatform(id) { return "NULL"; }
function setDownloadStatus(id, state) { states[id] = state; document.getElementById("state").textContent = state; }
function setDownloadPos(id, pos) { positions[id] = pos; }
function clickDownload(id) {
  try { answers.push(String(window.external.DownloadBtnClicked(parseInt(id)))); }
  catch (e) { answers.push("refused"); }
  return answers[answers.length - 1];
}
function stateOf(id) { return states[id] === undefined ? "" : String(states[id]); }
function positionOf(id) { return positions[id] === undefined ? "" : String(positions[id]); }
function buttonCentre() {
  var r = document.getElementById("download").getBoundingClientRect();
  return Math.round(r.left + r.width / 2) + "," + Math.round(r.top + r.height / 2);
}
</script></head>
<body style="margin:0"><button id="download" style="margin:40px;width:120px;height:40px" onclick="clickDownload(12)">下载</button><span id="state"></span></body></html>
)page";

}  // namespace paneltest
