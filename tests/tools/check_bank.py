#!/usr/bin/env python3
"""Checks the question sources of the test bank before they are built.

Usage: check_bank.py [questions.txt]  (default: resources/testbank/questions.txt
of this repository). Also checks head.html and description.html beside it.
Prints the spread of questions over the rule groups and of the right options
over the positions; exits 1 when any fault is found, when a Part of the Rules
or an Annex has no question (the description promises all of them), or when
the right options fall into a pattern a candidate could learn.

Nor may the length of an option give the answer away. The length of an option
is the number of characters (Unicode code points) of its text, its lines
joined and every run of white space collapsed to one blank, the number "1. "
not counted. Over the single-answer questions the right option may be strictly
the longest in at most a third of them and strictly the shortest in at most a
third. A candidate who always marks the longest option scores at most 30% of
the whole bank: on a single-answer question that candidate marks the longest
option, on a several-answer question the two longest (the fewest such a
question holds), drawing at random among options of equal length; a question
counts when the marks are exactly its right options, so the expected score is
the sum over the questions of the chance of that draw (1/k for a single right
option among k tied for the longest, 0 when it is not among them).

Nor may the form of the options give it away to a candidate who reads only the
options. The words of an option are the runs of letters of its text, lower-cased.
Its absolute words are the words только, всегда, никогда, любой, любом, любого,
любых, всех, никаких, никакого, никаким, независимо and the phrase "ни при
какой", counted each time they stand. Each of the four candidates below marks
as many options as the question has right ones, scores a question only when the
marks are exactly its right options, and draws at random among options it
cannot tell apart; each candidate's expected score is at most 30% of the bank.
- Fewest absolute words: marks the options with the fewest absolute words.
- The two most alike: the pair of options of the highest difflib SequenceMatcher
  ratio (texts lower-cased, white space collapsed, the earlier option first;
  a tie between pairs drawn at random) comes first, the others after; so the
  candidate marks one of the pair, the pair, or the pair and one of the others.
- The two most alike, fewer absolute words first: as the last, but within the
  pair and within the others an option with fewer absolute words comes first.
- Most shared words: an option's score is the sum over the other options of the
  distinct words of four letters or more it shares with each; marks the options
  of the highest score.

Nor may the Rules' own qualifiers, or the words of the question, give it away.
The qualifiers of an option are, counted each time they stand among its words:
the words может and могут, the words beginning возможн, если, обычно, the words
beginning обстоятельств, and the phrases "как правило" and "по возможности" (such
a phrase counts once, its word возможности not again). Two more candidates, drawn
as the four above, are each bounded at 28% of the bank:
- Most qualifiers: marks the options holding the most qualifiers.
- Most words shared with the question: an option's score is the number of
  distinct words of four letters or more it shares with the question's text;
  marks the options of the highest score.
The same candidates with the ties of the one broken by the other's score are
shown, not bounded. And each of the seven qualifier forms (может or могут, a word
beginning возможн, also the one of "по возможности", если, обычно, "как правило",
"по возможности", a word beginning обстоятельств) must stand in at least as many
wrong options as right ones over the whole bank, an option counting once for
each form it holds; nor may it stand in a larger share of the right options
than of the wrong ones (the bank holds some two and a half wrong options to a
right one, so equal counts would still mark the right option). The absolute
words are held to the same counts and shares, each with its inflections as one
form (только, всегда, никогда, любой/любом/любого/любых, всех,
никаких/никакого/никаким, независимо, "ни при какой"): as the fewest absolute
words must not mark the right option, neither may the one that says "только".

Nor may the form of the options give the answer away to a candidate who learns
it from the other questions though no single cue does. That candidate is a
conditional logit: an option's chance is the softmax, over the options of its
question, of a weighted sum of its form features:
  characters, words, absolute words, qualifiers (counted as above); negations
  (the words не, нет, ни, без, нельзя, ничто, ничего, ничем, никто, никого,
  никому, никогда, нигде, никакой, никаких, никакого, никаким, ничей,
  запрещен, запрещена, запрещено; whole words, so невозможно is none); distinct
  words of four letters or more shared with the question; the sum over the
  other options of such words shared with each; such words of its own (in no
  other option of the question); commas; numbers (runs of digits); first
  place; last place.
Each feature is taken relative to its question: the option's distance from the
question's mean in units of the question's spread (population standard
deviation), 0 where the options do not differ in it; so only how an option
stands among its own options counts, not how long or wordy the question is.
The weights are fitted on the single-answer questions by plain gradient descent
on the mean negative log-likelihood plus an L2 term, from zero weights, with a
fixed rate and number of steps, so that the figures are the same on every run;
the fit must have settled (its slope at most LOGIT_SETTLED in each weight when
fitted on all of them). Each single-answer question is scored by the fit on the
others, that question left out; the candidate marks the option of the highest
sum, ties drawn at random, and its expected score over the single-answer
questions is at most 31% (the chance of the right option is shown, not
bounded). The same candidate given one feature alone is bounded at 28% for
every feature: fitted without the question, its one weight takes the side of
the mean relative value of the other questions' right options, so it marks the
option of the extreme value on that side.
"""
import difflib
import re
import sys
from collections import Counter
from fractions import Fraction
from itertools import repeat
from math import comb, exp, inf
from operator import add, mul, sub, truediv
from pathlib import Path

BANK_SIZE = 150
MAX_LINE = 72
MAX_RULE = 30
FORBIDDEN = ("[QUE", "[DESCR]", "|")
MULTI_NOTE = "Укажите все правильные ответы."

GROUPS = [
    ("Общие положения, правила 1-3", range(1, 4)),
    ("Плавание при любой видимости, правила 4-10", range(4, 11)),
    ("Суда на виду друг у друга, правила 11-18", range(11, 19)),
    ("Ограниченная видимость, правило 19", range(19, 20)),
    ("Огни и знаки, правила 20-31", range(20, 32)),
    ("Звуковые и световые сигналы, правила 32-37", range(32, 38)),
    ("Изъятия, правило 38", range(38, 39)),
    ("Проверка соблюдения, правила 39-41", range(39, 42)),
]
ANNEXES = ["Приложение " + n for n in ("I", "II", "III", "IV")]
# Each single-answer position holds its even share of them within this part.
POSITION_SPREAD = 0.1
# Bounds of the length figures (see above).
LONGEST_SHARE = Fraction(1, 3)
SHORTEST_SHARE = Fraction(1, 3)
LONGEST_SCORE = Fraction(30, 100)
# Words that tell a wrong option by its form when only wrong options use them.
ABSOLUTE = frozenset(("только", "всегда", "никогда", "любой", "любом", "любого", "любых", "всех",
                      "никаких", "никакого", "никаким", "независимо"))
ABSOLUTE_PHRASES = (("ни", "при", "какой"),)
# The same, each word with its inflections, as forms whose share is checked.
ABSOLUTE_FORMS = (
    ("только", (("только",),)),
    ("всегда", (("всегда",),)),
    ("никогда", (("никогда",),)),
    ("любой", (("любой",), ("любом",), ("любого",), ("любых",))),
    ("всех", (("всех",),)),
    ("никаких", (("никаких",), ("никакого",), ("никаким",))),
    ("независимо", (("независимо",),)),
    ("ни при какой", ABSOLUTE_PHRASES),
)
SHARED_WORD = 4  # letters a word needs to count among the shared words
FORM_SCORE = Fraction(30, 100)
# The Rules' qualifiers: a form's name and whether a run of words starting at a
# place is that form (its length in words, 0 when not).
QUALIFIERS = (
    ("может/могут", lambda w: int(w[0] in ("может", "могут"))),
    ("возможн-", lambda w: int(w[0].startswith("возможн"))),
    ("если", lambda w: int(w[0] == "если")),
    ("обычно", lambda w: int(w[0] == "обычно")),
    ("как правило", lambda w: 2 * (tuple(w[:2]) == ("как", "правило"))),
    ("по возможности", lambda w: 2 * (tuple(w[:2]) == ("по", "возможности"))),
    ("обстоятельств-", lambda w: int(w[0].startswith("обстоятельств"))),
)
QUALIFIER_SCORE = Fraction(28, 100)
# Words that deny; a wrong option is often a right one denied.
NEGATIONS = frozenset(("не", "нет", "ни", "без", "нельзя", "ничто", "ничего", "ничем", "никто",
                       "никого", "никому", "никогда", "нигде", "никакой", "никаких", "никакого",
                       "никаким", "ничей", "запрещен", "запрещена", "запрещено"))
FEATURES = ("characters", "words", "absolute words", "qualifiers", "negations",
            "words of the question", "words shared with the others", "words of its own",
            "commas", "numbers", "first place", "last place")
OPTIONS = 4  # the most options a question holds
# Each feature has a spread of 1 within its question, which keeps the loss's
# steepest curvature below 2 on this bank, so this rate descends without
# overshooting and these steps settle the weights (LOGIT_SETTLED tells when a
# bank breaks that); 134 fits of them take a few seconds.
LOGIT_STEPS = 40
LOGIT_RATE = 1.0
LOGIT_L2 = 0.01  # keeps the fit unique where features go together
LOGIT_SETTLED = 0.01
LOGIT_SCORE = 0.31
LOGIT_SINGLE = 0.28
TIE = 1e-9  # sums closer than this are the same option to the candidate


def group_of(rule):
    m = re.match(r"Правило (\d+)", rule)
    if m:
        n = int(m.group(1))
        for name, rules in GROUPS:
            if n in rules:
                return name
    m = re.match(r"Приложение (IV|III|II|I)\b", rule)
    if m:
        return "Приложение " + m.group(1)
    return "?"


def parse(lines, faults):
    """Splits the source into question blocks: (number, line no, block lines)."""
    blocks = []
    for no, line in enumerate(lines, 1):
        if line.startswith("#"):
            continue
        m = re.fullmatch(r"== (\d+)", line)
        if m:
            blocks.append((int(m.group(1)), no, []))
        elif line.startswith("=="):
            faults.append("line %d: bad block header %r" % (no, line))
        elif blocks:
            blocks[-1][2].append((no, line))
        elif line.strip():
            faults.append("line %d: text before the first question" % no)
    return blocks


def check_block(num, body, faults, stats):
    where = "question %d" % num
    rest = list(body)
    while rest and not rest[-1][1].strip():
        rest.pop()
    if len(rest) < 2 or not rest[0][1].startswith("pattern: ") or not rest[1][1].startswith("rule: "):
        faults.append(where + ": must begin with 'pattern:' and 'rule:' lines")
        return
    pattern = rest[0][1][len("pattern: "):].strip()
    rule = rest[1][1][len("rule: "):].strip()
    if not re.fullmatch(r"[01]+", pattern) or "1" not in pattern:
        faults.append(where + ": pattern %r must be 0/1 with at least one 1" % pattern)
    if not rule or len(rule) > MAX_RULE:
        faults.append(where + ": rule %r empty or longer than %d" % (rule, MAX_RULE))
    if '"' in rule or "'" in rule:
        # the rule may travel in a question record, where a quote would join lines
        faults.append(where + ": rule %r holds a quote character" % rule)
    text, options, seen_blank = [], [], False
    for no, line in rest[2:]:
        m = re.match(r"(\d)\. ", line)
        if m:
            options.append([int(m.group(1)), line[3:]])
        elif options and line.startswith("   ") and line.strip():
            options[-1][1] += " " + line.strip()
        elif options:
            faults.append("line %d: %s: stray line among the options" % (no, where))
        elif not line.strip():
            seen_blank = True
        else:
            if seen_blank:
                faults.append("line %d: %s: empty line inside the question text" % (no, where))
            text.append(line)
    if not text:
        faults.append(where + ": no question text")
    if not seen_blank:
        faults.append(where + ": no empty line before the options")
    if [o[0] for o in options] != list(range(1, len(options) + 1)) or not 3 <= len(options) <= 4:
        faults.append(where + ": options must be numbered 1..3 or 1..4")
    if len(pattern) != len(options):
        faults.append(where + ": pattern %r for %d options" % (pattern, len(options)))
    rights = pattern.count("1")
    if rights > 1 and MULTI_NOTE not in " ".join(text):
        faults.append(where + ": several right options but no note %r" % MULTI_NOTE)
    if rights == 1 and MULTI_NOTE in " ".join(text):
        faults.append(where + ": one right option but the note for several")
    group = group_of(rule)
    if group == "?":
        faults.append(where + ": rule %r names no rule 1-41 nor an Annex I-IV" % rule)
    stats["groups"][group] += 1
    if rights == 1:
        stats["positions"][pattern.index("1") + 1] += 1
    else:
        stats["multi"][rights] += 1
    stats["options"][len(options)] += 1
    right = {i for i, c in enumerate(pattern) if c == "1"}
    stats["lengths"].append(([option_length(o[1]) for o in options], right))
    stats["forms"].append(([o[1] for o in options], right, " ".join(text)))


def option_length(text):
    """Characters (code points) of an option's text, white space collapsed."""
    return len(" ".join(text.split()))


def rank_chances(lengths, right):
    """For a single right option: the chance that it stands k-th (k = 1 the longest)
    when the options are ordered by length, ties in random order."""
    mine = lengths[right]
    first = sum(n > mine for n in lengths)
    tied = sum(n == mine for n in lengths)
    return [Fraction(1, tied) if first <= k < first + tied else Fraction(0)
            for k in range(len(lengths))]


def pick_chance(keys, right, marks):
    """The chance that marking the `marks` options of the smallest keys, ties drawn
    at random, marks exactly the right options."""
    if len(right) != marks or len(keys) < marks:
        return Fraction(0)
    cut = sorted(keys)[marks - 1]
    before = {i for i, k in enumerate(keys) if k < cut}
    tied = {i for i, k in enumerate(keys) if k == cut}
    if not before <= right or not right - before <= tied:
        return Fraction(0)
    return Fraction(1, comb(len(tied), marks - len(before)))


def longest_pick_chance(lengths, right):
    """The chance that marking the longest option (the two longest when several are
    right), ties drawn at random, marks exactly the right options."""
    return pick_chance([-n for n in lengths], right, 1 if len(right) == 1 else 2)


def check_lengths(stats, faults):
    """The right option must not be told by its length alone."""
    longest = shortest = singles = 0
    score = Fraction(0)
    by_rank = [Fraction(0)] * 4
    for lengths, right in stats["lengths"]:
        score += longest_pick_chance(lengths, right)
        if len(right) != 1 or len(lengths) < 2:
            continue
        singles += 1
        for k, chance in enumerate(rank_chances(lengths, next(iter(right)))):
            by_rank[k] += chance
        mine = lengths[next(iter(right))]
        others = [n for i, n in enumerate(lengths) if i not in right]
        longest += mine > max(others)
        shortest += mine < min(others)
    total = len(stats["lengths"])
    figures = [
        ("right option strictly the longest", longest, singles, LONGEST_SHARE),
        ("right option strictly the shortest", shortest, singles, SHORTEST_SHARE),
    ]
    for what, count, of, bound in figures:
        print("  %s: %d of %d single-answer questions (%.1f%%, at most %.1f%%)"
              % (what, count, of, 100 * count / max(of, 1), 100 * bound))
        if of and Fraction(count, of) > bound:
            faults.append("%s in %d of %d single-answer questions" % (what, count, of))
    print("  always the longest option, ties at random: expected %.2f of %d (%.1f%%, at most %.1f%%)"
          % (score, total, 100 * score / max(total, 1), 100 * LONGEST_SCORE))
    # Not bounded, but shown: trading the longest for the second longest would be no cure.
    print("  right option by its length rank (1 the longest, ties at random):",
          ", ".join("%d: %.1f" % (k + 1, n) for k, n in enumerate(by_rank)))
    if total and score / total > LONGEST_SCORE:
        faults.append("always marking the longest option scores %.1f%% of the bank" % (100 * score / total))


def option_words(text):
    """The words of an option: its runs of letters, lower-cased."""
    return re.findall(r"[^\W\d_]+", text.lower())


def absolute_count(text):
    """How many times the absolute words and phrases stand in an option."""
    words = option_words(text)
    count = sum(w in ABSOLUTE for w in words)
    for phrase in ABSOLUTE_PHRASES:
        count += sum(tuple(words[i:i + len(phrase)]) == phrase for i in range(len(words)))
    return count


def absolute_forms(text):
    """The absolute forms standing in an option, each once."""
    words = option_words(text)
    return {name for name, forms in ABSOLUTE_FORMS
            if any(tuple(words[i:i + len(f)]) == f for f in forms for i in range(len(words)))}


def alike_ratio(a, b):
    """difflib's ratio of two option texts, lower-cased and white space collapsed,
    as an exact fraction, so that equal ratios tie."""
    a, b = (" ".join(t.lower().split()) for t in (a, b))
    matched = sum(m.size for m in difflib.SequenceMatcher(None, a, b).get_matching_blocks())
    return Fraction(2 * matched, max(len(a) + len(b), 1))


def alike_chances(texts, right, absolutes):
    """The chances of the two candidates who mark the two most alike options first:
    the one drawing within the pair and within the others at random, and the one
    putting fewer absolute words first there."""
    ratios = {(i, j): alike_ratio(texts[i], texts[j])
              for i in range(len(texts)) for j in range(i + 1, len(texts))}
    if not ratios:
        return Fraction(0), Fraction(0)
    best = max(ratios.values())
    pairs = [p for p, r in ratios.items() if r == best]
    plain = fewer = Fraction(0)
    for pair in pairs:
        outside = [int(i not in pair) for i in range(len(texts))]
        plain += pick_chance(outside, right, len(right))
        fewer += pick_chance(list(zip(outside, absolutes)), right, len(right))
    return plain / len(pairs), fewer / len(pairs)


def shared_scores(texts):
    """Each option's sum over the other options of the distinct long words it shares."""
    words = [{w for w in option_words(t) if len(w) >= SHARED_WORD} for t in texts]
    return [sum(len(mine & other) for j, other in enumerate(words) if j != i)
            for i, mine in enumerate(words)]


def qualifier_forms(text):
    """The qualifier forms standing in an option, each once, and how many
    qualifiers it holds (a phrase counted once, its words not again)."""
    words = option_words(text)
    found = [[(name, n) for name, match in QUALIFIERS if (n := match(words[i:]))]
             for i in range(len(words))]
    forms = {name for here in found for name, _ in here}
    count, i = 0, 0
    while i < len(words):
        count += bool(found[i])
        # a phrase's words are taken by it
        i += max([n for _, n in found[i]], default=1)
    return forms, count


def question_shared(texts, stem):
    """Each option's count of the distinct long words it shares with the question."""
    asked = {w for w in option_words(stem) if len(w) >= SHARED_WORD}
    return [len({w for w in option_words(t) if len(w) >= SHARED_WORD} & asked) for t in texts]


def check_qualifiers(stats, faults):
    """The right option must not be told by the Rules' qualifiers it holds nor by
    the words of the question it repeats."""
    most, asked, most_asked, asked_most = (
        "the option of the most qualifiers", "the option sharing the most words with the question",
        "the option of the most qualifiers, then of the most words of the question",
        "the option of the most words of the question, then of the most qualifiers")
    scores = dict.fromkeys((most, asked, most_asked, asked_most), Fraction(0))
    in_right, in_wrong = Counter(), Counter()
    for texts, right, stem in stats["forms"]:
        found = [qualifier_forms(t) for t in texts]
        counts = [-n for _, n in found]
        shared = [-n for n in question_shared(texts, stem)]
        scores[most] += pick_chance(counts, right, len(right))
        scores[asked] += pick_chance(shared, right, len(right))
        scores[most_asked] += pick_chance(list(zip(counts, shared)), right, len(right))
        scores[asked_most] += pick_chance(list(zip(shared, counts)), right, len(right))
        for i, (forms, _) in enumerate(found):
            (in_right if i in right else in_wrong).update(forms)
    total = len(stats["forms"])
    for what, score in scores.items():
        bounded = what in (most, asked)
        print("  marking %s, ties at random: expected %.2f of %d (%.1f%%%s)"
              % (what, score, total, 100 * score / max(total, 1),
                 ", at most %.1f%%" % (100 * QUALIFIER_SCORE) if bounded else ", not bounded"))
        if bounded and total and score / total > QUALIFIER_SCORE:
            faults.append("marking %s scores %.1f%% of the bank" % (what, 100 * score / total))
    check_shares("qualifiers", [name for name, _ in QUALIFIERS], in_right, in_wrong, stats, faults)


def option_counts(stats):
    """How many right and how many wrong options the bank holds."""
    rights = sum(len(right) for _, right, _ in stats["forms"])
    return rights, sum(len(texts) for texts, _, _ in stats["forms"]) - rights


def check_shares(what, names, in_right, in_wrong, stats, faults):
    """A form may stand in no larger a share of the right options than of the
    wrong ones: there are more wrong options than right, so counts would hide it."""
    rights, wrongs = option_counts(stats)
    print("  %s in right / wrong options (share of all right / all wrong, %d / %d):"
          % (what, rights, wrongs))
    for name in names:
        r, w = in_right[name], in_wrong[name]
        print("    %-16s %3d / %3d  (%4.1f%% / %4.1f%%)"
              % (name, r, w, 100 * r / max(rights, 1), 100 * w / max(wrongs, 1)))
        if r > w or r * wrongs > w * rights:
            faults.append("%r stands in %d of %d right options (%.1f%%) but %d of %d wrong ones"
                          " (%.1f%%)" % (name, r, rights, 100 * r / rights, w, wrongs,
                                         100 * w / max(wrongs, 1)))


def negation_count(text):
    """How many negating words stand in an option."""
    return sum(w in NEGATIONS for w in option_words(text))


def long_words(text):
    """The distinct words of an option of SHARED_WORD letters or more."""
    return {w for w in option_words(text) if len(w) >= SHARED_WORD}


def option_features(texts, stem):
    """The raw form features of each option of one question, in FEATURES order."""
    words = [long_words(t) for t in texts]
    asked = long_words(stem)
    rows = []
    for i, t in enumerate(texts):
        others = set().union(*(w for j, w in enumerate(words) if j != i))
        rows.append((
            option_length(t),
            len(option_words(t)),
            absolute_count(t),
            qualifier_forms(t)[1],
            negation_count(t),
            len(words[i] & asked),
            sum(len(words[i] & w) for j, w in enumerate(words) if j != i),
            len(words[i] - others),
            t.count(","),
            len(re.findall(r"\d+", t)),
            int(i == 0),
            int(i == len(texts) - 1),
        ))
    return rows


def relative(rows):
    """Each feature as its distance from the question's mean in units of the
    question's spread (population standard deviation); 0 where the options of
    the question do not differ in it."""
    out = [[0.0] * len(rows[0]) for _ in rows]
    for k in range(len(rows[0])):
        col = [r[k] for r in rows]
        mean = sum(col) / len(col)
        spread = (sum((x - mean) ** 2 for x in col) / len(col)) ** 0.5
        if spread > 1e-12:
            for i, x in enumerate(col):
                out[i][k] = (x - mean) / spread
    return out


def argmax_chance(scores, right):
    """The chance that an argmax pick, ties drawn at random, is the right option."""
    best = max(scores)
    tied = [i for i, s in enumerate(scores) if s >= best - TIE]
    return 1 / len(tied) if right in tied else 0.0


class Logit:
    """A conditional logit over the single-answer questions: an option's chance
    is the softmax over its question's options of the weights times its
    relative features. The options stand in one list, OPTIONS slots a
    question; a question of fewer options is padded with slots of no chance."""

    def __init__(self, questions):
        self.n = len(questions)
        width = len(questions[0][0][0])
        self.cols = [[] for _ in range(width)]
        self.live = []
        self.right_rows = [rows[right] for rows, right in questions]
        self.right_sum = [sum(r[k] for r in self.right_rows) for k in range(width)]
        for rows, _ in questions:
            for i in range(OPTIONS):
                row = rows[i] if i < len(rows) else [0.0] * width
                for k in range(width):
                    self.cols[k].append(row[k])
                self.live.append(1.0 if i < len(rows) else 0.0)
        self.padded = 0.0 in self.live

    def chances(self, w, features):
        """Each option's chance, slot by slot, under weights w over the features."""
        scores = [0.0] * len(self.live)
        for k in features:
            scores = list(map(add, scores, map(mul, self.cols[k], repeat(w[k]))))
        e = list(map(exp, scores))
        if self.padded:
            e = list(map(mul, e, self.live))
        sums = map(sum, zip(*(e[i::OPTIONS] for i in range(OPTIONS))))
        return list(map(truediv, e, (s for s in sums for _ in range(OPTIONS))))

    def gradient(self, w, features, leave_out=None):
        """The slope of the mean negative log-likelihood plus the L2 term."""
        p = self.chances(w, features)
        n = self.n
        if leave_out is not None:
            p[leave_out * OPTIONS:(leave_out + 1) * OPTIONS] = [0.0] * OPTIONS
            n -= 1
        grad = [0.0] * len(w)
        for k in features:
            right = self.right_sum[k]
            if leave_out is not None:
                right -= self.right_rows[leave_out][k]
            grad[k] = (sum(map(mul, p, self.cols[k])) - right) / n + LOGIT_L2 * w[k]
        return grad

    def fit(self, features, leave_out=None):
        """Plain gradient descent from zero weights: a fixed number of steps of a
        fixed rate, so that every run gives the same weights."""
        w = [0.0] * len(self.cols)
        for _ in range(LOGIT_STEPS):
            w = list(map(sub, w, map(mul, self.gradient(w, features, leave_out),
                                     repeat(LOGIT_RATE))))
        return w

    def scores(self, q, w, features):
        """Question q's options' sums under weights w; no sum for a padding slot."""
        return [sum(w[k] * self.cols[k][q * OPTIONS + i] for k in features)
                if self.live[q * OPTIONS + i] else -inf for i in range(OPTIONS)]


def check_logit(stats, faults):
    """A candidate who learns the form of the bank from the other questions:
    the conditional logit fitted with the scored question left out."""
    questions = [(relative(option_features(texts, stem)), next(iter(right)))
                 for texts, right, stem in stats["forms"] if len(right) == 1]
    if len(questions) < 2:
        return
    model = Logit(questions)
    everything = range(len(FEATURES))
    hits = chance = 0.0
    for q, (_, right) in enumerate(questions):
        w = model.fit(everything, leave_out=q)
        scores = model.scores(q, w, everything)
        hits += argmax_chance(scores, right)
        e = [exp(s) for s in scores]
        chance += e[right] / sum(e)
    total = len(questions)
    print("  conditional logit on the form, question left out: expected %.2f of %d"
          " single-answer questions (%.1f%%, at most %.1f%%); mean chance of the right"
          " option %.1f%%"
          % (hits, total, 100 * hits / total, 100 * LOGIT_SCORE, 100 * chance / total))
    if hits / total > LOGIT_SCORE:
        faults.append("the conditional logit on the form scores %.1f%% of the single-answer"
                      " questions" % (100 * hits / total))
    w = model.fit(everything)
    print("  its weights fitted on all of them:",
          ", ".join("%s %+.2f" % (name, w[k]) for k, name in enumerate(FEATURES)))
    # An unsettled descent would be a weaker candidate than the bound assumes.
    slope = max(abs(g) for g in model.gradient(w, everything))
    if slope > LOGIT_SETTLED:
        faults.append("the conditional logit has not settled in %d steps (slope %.3g): lower"
                      " LOGIT_RATE or raise LOGIT_STEPS" % (LOGIT_STEPS, slope))
    # One feature alone: the left-out fit's weight has the sign of the mean
    # relative value of the right options of the other questions (its slope at
    # zero), so it marks the option of the extreme value on that side.
    figures = []
    for k, name in enumerate(FEATURES):
        pull = sum(rows[right][k] for rows, right in questions)
        score = 0.0
        for rows, right in questions:
            side = pull - rows[right][k]
            if abs(side) > TIE:
                sign = 1 if side > 0 else -1
                score += argmax_chance([sign * r[k] for r in rows], right)
            else:
                score += 1 / len(rows)
        figures.append("%s %.1f%%" % (name, 100 * score / total))
        if score / total > LOGIT_SINGLE:
            faults.append("the form feature %r alone scores %.1f%% of the single-answer"
                          " questions" % (name, 100 * score / total))
    print("  one feature alone, its side learnt without the question (at most %.1f%%): %s"
          % (100 * LOGIT_SINGLE, ", ".join(figures)))


def check_form(stats, faults):
    """The right option must not be told by its wording: absolute words, the pair
    of options most alike, or words shared with the other options."""
    fewest, alike, alike_fewer, shared = (
        "the option of the fewest absolute words", "one of the two options most alike",
        "of the two most alike the one of fewer absolute words",
        "the option sharing the most words with the others")
    scores = dict.fromkeys((fewest, alike, alike_fewer, shared), Fraction(0))
    in_wrong = in_right = singles = 0
    for texts, right, _ in stats["forms"]:
        absolutes = [absolute_count(t) for t in texts]
        plain, fewer = alike_chances(texts, right, absolutes)
        scores[fewest] += pick_chance(absolutes, right, len(right))
        scores[alike] += plain
        scores[alike_fewer] += fewer
        scores[shared] += pick_chance([-n for n in shared_scores(texts)], right, len(right))
        if len(right) == 1:
            singles += 1
            in_wrong += any(n for i, n in enumerate(absolutes) if i not in right)
            in_right += any(absolutes[i] for i in right)
    total = len(stats["forms"])
    held_right, held_wrong = Counter(), Counter()
    for texts, right, _ in stats["forms"]:
        for i, t in enumerate(texts):
            (held_right if i in right else held_wrong).update(absolute_forms(t))
    # Not bounded, but shown: where the absolute words stand.
    print("  absolute words in a wrong option of %d, in the right option of %d of %d"
          " single-answer questions" % (in_wrong, in_right, singles))
    for what, score in scores.items():
        print("  marking %s, ties at random: expected %.2f of %d (%.1f%%, at most %.1f%%)"
              % (what, score, total, 100 * score / max(total, 1), 100 * FORM_SCORE))
        if total and score / total > FORM_SCORE:
            faults.append("marking %s scores %.1f%% of the bank" % (what, 100 * score / total))
    check_shares("absolute words", [name for name, _ in ABSOLUTE_FORMS], held_right, held_wrong,
                 stats, faults)


def check_patterns(stats, faults):
    """Neither the place of a single right option nor the number of right options
    of the several-answer questions may give the answer away."""
    positions = stats["positions"]
    print("  one right option, by position:", dict(sorted(positions.items())))
    print("  several right options, by their number:", dict(sorted(stats["multi"].items())))
    singles = sum(positions.values())
    share = singles / 4
    for pos in range(1, 5):
        if singles and abs(positions[pos] - share) > POSITION_SPREAD * share:
            faults.append("right option at position %d in %d of %d single-answer questions"
                          " (even share %.1f)" % (pos, positions[pos], singles, share))
    if sum(stats["multi"].values()) > 1 and len(stats["multi"]) == 1:
        faults.append("every several-answer question has %d right options" % next(iter(stats["multi"])))


def check_html(path, faults):
    """The head part and the description go into every page as they stand."""
    if not path.exists():
        faults.append("%s: missing" % path.name)
        return
    text = path.read_bytes().decode("utf-8", errors="replace")
    for no, line in enumerate(text.split("\n"), 1):
        where = "%s line %d" % (path.name, no)
        try:
            line.encode("cp1251")
        except UnicodeEncodeError as e:
            faults.append("%s: %r is not in Windows-1251" % (where, line[e.start:e.end]))
        shown = re.sub(r"<[^>]*>", "", line)  # markup takes no room on the page
        if len(shown) > MAX_LINE:
            faults.append("%s: %d characters shown (at most %d)" % (where, len(shown), MAX_LINE))
        for bad in ("[QUE", "[DESCR]", "<script", "http:", "https:", "url("):
            if bad in line.lower() or bad in line:
                faults.append("%s: holds %r" % (where, bad))


def main():
    default = Path(__file__).resolve().parents[2] / "resources" / "testbank" / "questions.txt"
    path = Path(sys.argv[1]) if len(sys.argv) > 1 else default
    raw = path.read_bytes()
    faults = []
    try:
        source = raw.decode("utf-8")
    except UnicodeDecodeError as e:
        print("%s: not UTF-8: %s" % (path, e))
        return 1
    lines = source.split("\n")
    for no, line in enumerate(lines, 1):
        if line.endswith("\r"):
            faults.append("line %d: CR in line end" % no)
        try:
            line.encode("cp1251")
        except UnicodeEncodeError as e:
            faults.append("line %d: %r is not in Windows-1251" % (no, line[e.start:e.end]))
        if len(line) > MAX_LINE:
            faults.append("line %d: %d characters (at most %d)" % (no, len(line), MAX_LINE))
        if "\t" in line:
            faults.append("line %d: tab" % no)
        for bad in FORBIDDEN:
            if bad in line:
                faults.append("line %d: holds %r" % (no, bad))
    blocks = parse(lines, faults)
    numbers = [b[0] for b in blocks]
    if numbers != list(range(1, BANK_SIZE + 1)):
        dup = sorted(n for n, c in Counter(numbers).items() if c > 1)
        missing = sorted(set(range(1, BANK_SIZE + 1)) - set(numbers))
        faults.append("numbers not 1..%d ascending (duplicates %s, missing %s)" % (BANK_SIZE, dup, missing))
    stats = {"groups": Counter(), "positions": Counter(), "multi": Counter(), "options": Counter(),
             "lengths": [], "forms": []}
    for num, _, body in blocks:
        check_block(num, body, faults, stats)
    print("%s: %d questions" % (path, len(blocks)))
    for name in [g[0] for g in GROUPS] + ANNEXES:
        print("  %-45s %3d" % (name, stats["groups"][name]))
        if not stats["groups"][name]:
            faults.append("no question on %r" % name)
    check_patterns(stats, faults)
    check_lengths(stats, faults)
    check_form(stats, faults)
    check_qualifiers(stats, faults)
    check_logit(stats, faults)
    print("  questions by option count:", dict(sorted(stats["options"].items())))
    for name in ("head.html", "description.html"):
        check_html(path.parent / name, faults)
    for f in faults:
        print("FAULT:", f)
    print("faults:", len(faults))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
