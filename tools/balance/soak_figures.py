#!/usr/bin/env python3
"""Balance figures of observed runs: one line per --report file.

    tools/balance/soak_figures.py soak-1.json soak-2.json ...

Field battles undecided, attackers' share of the decided ones, countries
fallen, the largest country's share of the owned bases, bases taken in each
50-round stretch, alliances and war targets (mean of the last 50 rounds).
"""
import json
import sys


def figures(path):
    d = json.load(open(path))
    b = d["battles"]
    hist = d["history"]
    decided = b["attacker_won"] + b["defender_won"]
    start = hist[0]["owned_bases"] if hist else {}
    total = max(sum(h["owned_bases"].values()) for h in hist) if hist else 0
    last = hist[-1]["owned_bases"] if hist else {}
    largest = max(last.values()) if last else 0
    stretches = []
    for i in range(0, len(hist), 50):
        part = hist[i:i + 50]
        if "bases_taken" in part[0]:
            stretches.append(sum(h["bases_taken"] for h in part))
    tail = hist[-50:]
    alliances = sum(h.get("alliances", 0) for h in tail) / max(1, len(tail))
    targets = sum(h.get("war_targets", 0) for h in tail) / max(1, len(tail))
    countries = len(start)
    fallen = countries - len([c for c, n in last.items() if n > 0])
    inv = d["invariants"]
    return (f"{path}: rounds {len(hist)}, battles {b['count']}, "
            f"undecided {100 * b['undecided'] / max(1, b['count']):.0f}%, "
            f"attackers win {100 * b['attacker_won'] / max(1, decided):.0f}% of decided, "
            f"countries fallen {fallen}/{countries} (chronicle {d['countries_fallen']}), "
            f"largest {largest}/{total} ({100 * largest / max(1, total):.0f}%), "
            f"bases taken per 50 rounds {stretches}, "
            f"alliances {alliances:.1f}, war targets {targets:.1f}, "
            f"invariants {'ok' if inv['ok'] else 'broken at ' + str(inv['failed_round'])} "
            f"({inv['rounds_checked']} rounds)")


if __name__ == "__main__":
    for p in sys.argv[1:]:
        print(figures(p))
