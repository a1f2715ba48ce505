#!/usr/bin/env python3
"""Reads the live board's page as HTML (Python's html.parser), for the board's tests: the rows
of its one table with their cells and attributes, the problems listed, the header.

As a program, for the shell tests: board_page.py PAGE prints one row a line,
NAMES<TAB>data-stage<TAB>data-state<TAB>TIME<TAB>data-away<TAB>data-away-seconds<TAB>the state
cell's text (and nothing while the page is not there).
"""
import html.parser
import sys
from pathlib import Path


class Node:
    def __init__(self, tag, attrs, parent):
        self.tag, self.attrs, self.parent, self.children = tag, dict(attrs), parent, []

    def text(self):
        return "".join(c if isinstance(c, str) else c.text() for c in self.children)

    def all(self, tag):
        for c in self.children:
            if isinstance(c, Node):
                if c.tag == tag:
                    yield c
                yield from c.all(tag)

    def cls(self):
        return self.attrs.get("class", "")


class Tree(html.parser.HTMLParser):
    """The page as a tree of elements; fails on a closing tag that closes nothing open."""
    VOID = {"meta", "col", "br", "img", "link", "input"}

    def __init__(self, text):
        super().__init__(convert_charrefs=True)
        self.root = Node("#root", [], None)
        self.at = self.root
        self.feed(text)
        self.close()

    def handle_starttag(self, tag, attrs):
        node = Node(tag, attrs, self.at)
        self.at.children.append(node)
        if tag not in self.VOID:
            self.at = node

    def handle_startendtag(self, tag, attrs):
        self.at.children.append(Node(tag, attrs, self.at))

    def handle_endtag(self, tag):
        if tag in self.VOID:
            return
        assert self.at.tag == tag, f"</{tag}> closes <{self.at.tag}>"
        self.at = self.at.parent

    def handle_data(self, data):
        self.at.children.append(data)


def read_page(path):
    tree = Tree(path.read_bytes().decode("utf-8")).root
    tables = list(tree.all("table"))
    assert len(tables) == 1, "one table"
    rows = []
    for tr in tables[0].all("tr"):
        if tr.parent.tag != "tbody":
            continue
        cells = {td.cls(): td for td in tr.all("td")}
        number = [s for s in cells["stage"].all("span") if s.cls() == "n"][0].text()
        names = cells["names"].text() if "names" in cells else None
        rows.append({"cells": [cells["place"].text(), names, cells["class"].text(),
                               cells["school"].text(), number, tr.attrs["data-stage"],
                               cells["state"].text(), tr.attrs["data-state"]],
                     "bar": [i.cls() for i in cells["stage"].all("i")],
                     "time": cells["time"].text(), "clock": cells["clock"].attrs.get("data-clock"),
                     "clock_text": cells["clock"].text(), "frozen": tr.attrs.get("data-frozen"),
                     "count": len(list(tr.all("td"))),
                     "away": [tr.attrs.get("data-away"), tr.attrs.get("data-away-seconds")]})
    problems = [li.text() for s in tree.all("section") if s.cls() == "problems" for li in s.all("li")]
    header = [h for h in tree.all("header")][0]
    return {"tree": tree, "rows": rows, "problems": problems,
            "title": [t.text() for t in tree.all("title")], "h1": [h.text() for h in tree.all("h1")],
            "header": header, "stopped": tree.all("body").__next__().attrs.get("data-stopped"),
            "headings": [th.text() for th in tree.all("th")],
            "scripts": len(list(tree.all("script")))}



if __name__ == "__main__":
    page = Path(sys.argv[1])
    if page.exists():
        for row in read_page(page)["rows"]:
            cells = row["cells"]
            print("\t".join([cells[1] or "", cells[5], cells[7], row["time"], *row["away"],
                             cells[6]]))
