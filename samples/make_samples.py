#!/usr/bin/env python3
"""Writes the sample books of this folder. Run it again after changing a text.

The pictures are tiny baseline JPEGs built byte by byte here: one 8x8 grey
block with a comment naming the picture.
"""
import base64
import pathlib
import textwrap

HERE = pathlib.Path(__file__).resolve().parent


def tiny_jpeg(comment: str, dc_category_one: bool = False) -> bytes:
    def segment(marker: int, payload: bytes) -> bytes:
        return bytes([0xFF, marker]) + (len(payload) + 2).to_bytes(2, "big") + payload

    jfif = b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00"
    quant = b"\x00" + bytes([1] * 64)
    frame = b"\x08\x00\x08\x00\x08\x01\x01\x11\x00"
    # One Huffman code ("0") per table: DC difference category 0 (or 1) and
    # the end-of-block code.
    dc_symbol = 1 if dc_category_one else 0
    dc_table = b"\x00" + bytes([1] + [0] * 15) + bytes([dc_symbol])
    ac_table = b"\x10" + bytes([1] + [0] * 15) + b"\x00"
    scan = b"\x01\x01\x00\x00\x3f\x00"
    # DC code "0" (+ one extra bit "1" for category 1), EOB "0", padded with 1s.
    data = b"\x5f" if dc_category_one else b"\x3f"
    return (b"\xff\xd8" + segment(0xE0, jfif) + segment(0xFE, comment.encode("ascii"))
            + segment(0xDB, quant) + segment(0xC0, frame) + segment(0xC4, dc_table)
            + segment(0xC4, ac_table) + segment(0xDA, scan) + data + b"\xff\xd9")


def base64_lines(data: bytes) -> str:
    return "\n".join(textwrap.wrap(base64.b64encode(data).decode("ascii"), 76))


def write(name: str, text: str, encoding: str, bom: bool = False) -> None:
    raw = text.encode(encoding)
    if bom:
        raw = b"\xef\xbb\xbf" + raw
    (HERE / name).write_bytes(raw.replace(b"\n", b"\r\n") if encoding == "cp1251" else raw)


COVER = tiny_jpeg("sample cover")
FACE = tiny_jpeg("sample face", dc_category_one=True)

write("northern-wind.cp1251.fb2", f"""<?xml version="1.0" encoding="windows-1251"?>
<FictionBook xmlns="http://www.gribuser.ru/xml/fictionbook/2.0" xmlns:xlink="http://www.w3.org/1999/xlink">
 <description>
  <title-info>
   <genre>sf_fantasy</genre>
   <genre>adventure</genre>
   <author>
    <first-name>Ирина</first-name>
    <middle-name>Петровна</middle-name>
    <last-name>Воронцова</last-name>
   </author>
   <author>
    <first-name>Глеб</first-name>
    <last-name>Сорокин</last-name>
   </author>
   <book-title>Северный ветер</book-title>
   <annotation>
    <p>Три путника идут через перевал, где ветер поёт на забытом языке.</p>
    <empty-line/>
    <p>Повесть о дружбе, снеге и «старых картах».</p>
   </annotation>
   <date>2024</date>
   <coverpage><image xlink:href="#cover.jpg"/></coverpage>
   <lang>ru</lang>
   <src-lang>en</src-lang>
   <translator>
    <first-name>Анна</first-name>
    <last-name>Лебедева</last-name>
   </translator>
   <sequence name="Хроники перевала" number="2"/>
  </title-info>
  <publish-info>
   <book-name>Северный ветер</book-name>
   <publisher>Издательство «Липа»</publisher>
   <city>Тверь</city>
   <year>2025</year>
   <isbn>978-5-00000-000-0</isbn>
  </publish-info>
 </description>
 <body>
  <image xlink:href="#face.jpg"/>
  <title><p>Глава первая</p></title>
  <section><p>Ветер начался ещё до рассвета.</p></section>
 </body>
 <binary id="cover.jpg" content-type="image/jpeg">
{base64_lines(COVER)}
 </binary>
 <binary id="face.jpg" content-type="image/jpeg">
{base64_lines(FACE)}
 </binary>
</FictionBook>
""", "cp1251")

write("lighthouse-cat.utf8.fb2", """<?xml version="1.0" encoding="UTF-8"?>
<FictionBook xmlns="http://www.gribuser.ru/xml/fictionbook/2.0" xmlns:l="http://www.w3.org/1999/xlink">
 <description>
  <title-info>
   <genre>child_prose</genre>
   <author>
    <first-name>Maren</first-name>
    <last-name>Holloway</last-name>
   </author>
   <book-title>The Lighthouse Keeper's Cat</book-title>
   <annotation>
    <p>A cat, a lamp and a very long night at the café by the pier.</p>
   </annotation>
   <date>2023</date>
   <lang>en</lang>
  </title-info>
 </description>
 <body>
  <section><p>The lamp went out at nine.</p></section>
 </body>
</FictionBook>
""", "utf-8")

ANNOTATION = ("\r\nСборник из трёх повестей о маяках,\r\nветрах и дальних дорогах.\r\n"
              .encode("cp1251"))
write("harbour-tales.hcb", f"""<?xml version="1.0" encoding="UTF-8"?>
<RiviVuredizoziBook>
 <Book>
  <BookAuthor Main="1">Воронцова Ирина</BookAuthor>
  <BookAuthor>Сорокин Глеб</BookAuthor>
  <Book-Title>Гавань и другие повести</Book-Title>
  <publisher>Липа</publisher>
  <PubPlace>Тверь</PubPlace>
  <year>2025</year>
  <isbn>978-5-00000-001-7</isbn>
  <genre> prose_contemporary </genre>
  <info>{base64.b64encode(ANNOTATION).decode("ascii")}</info>
  <Language>ru</Language>
  <Serie Volumes="3">Морская библиотека</Serie>
  <Pages>320</Pages>
  <Cover>
{base64_lines(COVER)}
  </Cover>
  <Unit>
   <Unit-Title>Гавань</Unit-Title>
   <Unit-Year>2021</Unit-Year>
   <UnitAuthor>Воронцова Ирина</UnitAuthor>
   <StartPos>5</StartPos>
   <EndPos>120</EndPos>
  </Unit>
  <Unit>
   <Unit-Title>Маяк на краю</Unit-Title>
   <Type>повесть</Type>
   <Serie>Огни</Serie>
   <SeriePos>1</SeriePos>
  </Unit>
  <Unit>
   <Unit-Title>Последний паром</Unit-Title>
   <OriginLanguage>en</OriginLanguage>
  </Unit>
 </Book>
</RiviVuredizoziBook>
""", "utf-8", bom=True)

