#!/usr/bin/python3
"""Writes the kit-pack content of the sample product web service.

   samples/web/kitpack/Spec*.xml   one kit-pack catalogue per specialty
   samples/web/packs/*             the packages the catalogues name: CAD plug-in
                                   archives (PackageContents.xml, a LISP file, a
                                   host module and a menu file), an installer
                                   program and a data document
   samples/web/icons/kp_*.png      the packs' icons
   samples/web/kitpack/page.html   the catalogues' description and voting page

Every MD5 in a catalogue and in a PackageContents.xml is computed from the
bytes written here, and the archives carry fixed dates, so running the script
again gives the same files. Run it from anywhere:
    /usr/bin/python3 tools/kitpack/make-kitpack-samples.py
"""
import hashlib
import io
import os
import sys
import struct
import zipfile
import zlib
from xml.sax.saxutils import escape, quoteattr

TOP = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
WEB = os.path.join(TOP, "samples", "web")
BASE_URL = "http://127.0.0.1:18765"
ZIP_DATE = (2026, 10, 8, 9, 30, 0)


def md5(data):
    return hashlib.md5(data).hexdigest()


def attr(value):
    # Backslashes are stored doubled in catalogue files.
    return quoteattr(value.replace("\\", "\\\\"))


def png(rgb):
    """A 16 x 16 PNG of one colour."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(rgb) * 16 for _ in range(16))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 16, 16, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def crlf(text):
    return text.replace("\r\n", "\n").replace("\n", "\r\n")


def lisp_file(name, commands):
    lines = [";;; %s.lsp -- 工具包的LISP命令" % name, ""]
    for cmd, prompt in commands:
        lines += ["(defun c:%s ()" % cmd, '  (princ "\\n%s")' % prompt, "  (princ)", ")", ""]
    lines.append('(princ "\\n%s 已加载。")' % name)
    lines.append("(princ)")
    return crlf("\n".join(lines) + "\n").encode("gbk")


def module_file(name, commands):
    # The host module's stand-in content: its command table as text. The host
    # of the samples keeps it as the pack's module file.
    text = "KTN-MODULE 1\nName=%s\n" % name + "".join("Command=%s\n" % c for c, _ in commands)
    return crlf(text).encode("utf-8")


def menu_file(spec, title, commands):
    items = "".join('\t\t<MenuItem Text=%s Command=%s ToolTips=%s/>\n' % (attr(p), attr(c), attr(p))
                    for c, p in commands)
    buttons = "".join('\t\t<Button Text=%s Command=%s ToolTips=%s/>\n' % (attr(p), attr(c), attr(p))
                      for c, p in commands)
    text = ('<?xml version="1.0" encoding="UTF-8"?>\n<SettingInfo CompactMode="1" SpecName=%s>\n'
            '\t<MenuInfo>\n%s\t</MenuInfo>\n\t<ToolbarInfo Name=%s>\n%s\t</ToolbarInfo>\n</SettingInfo>\n'
            % (attr(spec), items, attr(title), buttons))
    return crlf(text).encode("utf-8")


def plugin_package(name, button, spec, icon, commands):
    """A CAD plug-in archive and its files."""
    lsp, arx, menu = name + ".lsp", name + ".arx", "Menu_%s.xml" % name
    files = {lsp: lisp_file(name, commands), "bin/" + arx: module_file(name, commands),
             menu: menu_file(spec, button, commands)}
    contents = crlf(
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<KitPack CompactMode="1">\n'
        '\t<ExternalFiles>\n'
        '\t\t<FileItem URL=%s MD5="%s" FileType="0" LocalFile=%s/>\n'
        '\t\t<FileItem URL=%s MD5="%s" FileType="1" LocalFile=%s/>\n'
        '\t</ExternalFiles>\n'
        '\t<MenuFile URL=%s MD5="%s" XmlFile=%s/>\n'
        '\t<InitApp>\n'
        '\t\t<MenuClass Name=%s XmlFile=%s IconURL=%s Icon=%s ToolTips=%s EnableClose="1" ShowSideToolbar="1"/>\n'
        '\t\t<ExternalFiles>\n'
        '\t\t\t<FileItem FileType="0" LocalFile=%s/>\n'
        '\t\t\t<FileItem FileType="1" LocalFile=%s/>\n'
        '\t\t</ExternalFiles>\n'
        '\t</InitApp>\n'
        '\t<UnloadApp>\n'
        '\t\t<MenuClass Name=%s/>\n'
        '\t\t<ExternalFiles>\n'
        '\t\t\t<FileItem FileType="1" LocalFile=%s/>\n'
        '\t\t</ExternalFiles>\n'
        '\t</UnloadApp>\n'
        '</KitPack>\n'
        % (attr(lsp), md5(files[lsp]), attr("sys\\" + lsp),
           attr("bin/" + arx), md5(files["bin/" + arx]), attr("sys17\\" + arx),
           attr(menu), md5(files[menu]), attr(menu),
           attr(button), attr(menu), attr(BASE_URL + "/icons/" + icon), attr(icon), attr(spec + "专业工具包"),
           attr(lsp), attr(arx), attr(button), attr(arx))).encode("utf-8")
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as archive:
        entries = [("PackageContents.xml", contents)] + sorted(files.items())
        for entry, data in entries:
            info = zipfile.ZipInfo(entry, ZIP_DATE)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            archive.writestr(info, data)
    return buffer.getvalue()


# Packages: file name -> bytes.
PACKAGES = {
    "ArchTools.zip": plugin_package("ArchTools", "建筑工具", "建筑", "kp_arch.png",
                                    [("KTN_HZQT", "绘制墙体"), ("KTN_CRM", "插入门"), ("KTN_CRC", "插入窗")]),
    "StructTools.zip": plugin_package("StructTools", "结构工具", "结构", "kp_struct.png",
                                      [("KTN_HZL", "绘制梁"), ("KTN_HZZ", "绘制柱"), ("KTN_PJBZ", "平法标注")]),
    "GardenTools.zip": plugin_package("GardenTools", "园林工具", "园林", "kp_garden.png",
                                      [("KTN_ZZSM", "种植树木"), ("KTN_YJPZ", "园路铺装")]),
    # An installer program the client runs; it registers the uninstall key
    # "KtnRebarCalc".
    "RebarCalcSetup.exe": crlf("#!/bin/sh\n# 钢筋计算器 1.2.0 安装程序（示例）\necho 钢筋计算器安装完成\n").encode("utf-8"),
    # A document the client opens with the program the system gives it.
    "DecorNotes.txt": crlf("装饰装修工程做法说明\n\n一、墙面：混合砂浆打底，乳胶漆两遍。\n"
                           "二、地面：水泥砂浆找平，地砖铺贴。\n三、顶棚：轻钢龙骨石膏板吊顶。\n").encode("gbk"),
    "PipeTable.txt": crlf("给排水管道规格表\nDN15\t20×2.8\nDN20\t25×3.5\nDN25\t32×4.4\n").encode("gbk"),
}

ICONS = {"kp_arch.png": (200, 80, 60), "kp_struct.png": (60, 90, 200), "kp_garden.png": (60, 160, 70),
         "kp_decor.png": (210, 170, 60), "kp_rebar.png": (120, 120, 120), "kp_install.png": (40, 150, 170),
         "kp_municipal.png": (150, 90, 160)}


def pack(name, icon, version, brief, package, install_type, pack_id, free, tags, key="NULL", public="2026-10-08"):
    data = PACKAGES[package]
    tag_xml = "".join("\t\t\t<Tag>\n\t\t\t\t<Name>%s</Name>\n\t\t\t\t<SortOrder>%d</SortOrder>\n\t\t\t</Tag>\n"
                      % (escape(t), order) for t, order in tags)
    return ('\t<KitPack IconURL=%s Name=%s Icon=%s Version=%s>\n'
            '\t\t<Brief>%s</Brief>\n\t\t<DownloadUrls>%s</DownloadUrls>\n\t\t<DownloadName>%s</DownloadName>\n'
            '\t\t<MD5>%s</MD5>\n\t\t<RegKeyName>%s</RegKeyName>\n\t\t<Size>%d</Size>\n\t\t<PublicTime>%s</PublicTime>\n'
            '\t\t<InstallType>%d</InstallType>\n\t\t<Id>%d</Id>\n\t\t<Free>%d</Free>\n'
            '\t\t<RuntimeRequirements OS="Windows 7" Platform="x86" SeriesMin="16.0" SeriesMax="18.2"/>\n'
            '\t\t<Tags>\n%s\t\t</Tags>\n\t</KitPack>\n'
            % (attr(BASE_URL + "/icons/" + icon), attr(name), attr(icon), attr(version), escape(brief),
               escape("%s/packs/%s" % (BASE_URL, package)), escape(package),
               md5(data), escape(key), len(data), public, install_type, pack_id, free, tag_xml))


def catalogue(spec, packs):
    first_tag_page = BASE_URL + "/kitpack/page.html"
    return crlf('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<SettingInfo CompactMode="1" Name=%s ImagePath="Images" Type="1">\n'
                '\t<DescribeUrl>%s</DescribeUrl>\n\t<VoteUrl>%s</VoteUrl>\n%s</SettingInfo>\n'
                % (attr(spec), escape(first_tag_page + "?describe"), escape(first_tag_page + "?vote"),
                   "".join(packs))).encode("utf-8")


# The description and voting page the catalogues name.
PAGE = crlf("""<!DOCTYPE html>
<html lang="zh-CN">
<head><meta charset="utf-8"><title>工具包</title></head>
<body>
<h1>专业工具包</h1>
<p>按专业分类的绘图与计算工具包：下载后即可在CAD中加载，或安装、打开。</p>
</body>
</html>
""").encode("utf-8")

CATALOGUES = {
    "SpecArch.xml": catalogue("建筑", [
        pack("建筑工具包", "kp_arch.png", "1.2.0", "墙体、门窗、轴网等建筑绘图工具", "ArchTools.zip", 0, 101, 1,
             [("建筑", 1), ("常用", 0)]),
    ]),
    "SpecStruct.xml": catalogue("结构", [
        pack("结构工具包", "kp_struct.png", "1.0.3", "梁、柱绘制与平法标注", "StructTools.zip", 0, 201, 1,
             [("结构", 1), ("常用", 0)]),
        pack("钢筋计算器", "kp_rebar.png", "1.2.0", "钢筋重量与下料长度计算程序", "RebarCalcSetup.exe", 1, 202, 0,
             [("结构", 1), ("计算", 2)], key="KtnRebarCalc"),
    ]),
    "SpecDecor.xml": catalogue("装饰", [
        pack("装饰做法说明", "kp_decor.png", "2.0", "墙面、地面、顶棚的常用做法", "DecorNotes.txt", 2, 301, 1,
             [("装饰", 1), ("资料", 3)]),
    ]),
    "SpecInstall.xml": catalogue("安装", [
        pack("给排水管道规格表", "kp_install.png", "1.0", "常用管道的公称直径与外径壁厚", "PipeTable.txt", 2, 401, 1,
             [("安装", 1), ("资料", 3)]),
    ]),
    "SpecMunicipal.xml": catalogue("市政", [
        pack("市政管线资料", "kp_municipal.png", "1.0", "市政管线常用规格", "PipeTable.txt", 2, 501, 1,
             [("市政", 1), ("资料", 3)]),
    ]),
    "SpecGarden.xml": catalogue("园林", [
        pack("园林工具包", "kp_garden.png", "1.1.0", "种植与园路铺装工具", "GardenTools.zip", 0, 601, 0,
             [("园林", 1), ("常用", 0)]),
    ]),
}


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    if sys.argv[1:] in (["-h"], ["--help"]):
        print(__doc__.strip())
        return 0
    if sys.argv[1:]:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    for name, data in PACKAGES.items():
        write(os.path.join(WEB, "packs", name), data)
    for name, rgb in ICONS.items():
        write(os.path.join(WEB, "icons", name), png(rgb))
    for name, data in CATALOGUES.items():
        write(os.path.join(WEB, "kitpack", name), data)
    write(os.path.join(WEB, "kitpack", "page.html"), PAGE)
    for name in sorted(PACKAGES):
        print("%s  %s" % (md5(PACKAGES[name]), name))


if __name__ == "__main__":
    sys.exit(main())
