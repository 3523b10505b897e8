# fish completion for zelkpick: its options, the values of those that take a fixed set, and file
# names where an option takes a file.

complete -c zelkpick -f
complete -c zelkpick -s h -l help -d 'Print the usage and exit'
complete -c zelkpick -l version -d 'Print the version and exit'
complete -c zelkpick -l seed -x -d 'Seed the generator'
complete -c zelkpick -l engine -x -a 'fast literal' -d 'The draw engine'
complete -c zelkpick -l picks -x -d 'Run headless with this ticket'
complete -c zelkpick -l tickets -r -F -d 'Headless: one ticket a line of FILE'
complete -c zelkpick -l quick-picks -x -d 'Headless: N tickets chosen at random'
complete -c zelkpick -l game -x -d 'Headless: the game K/N or K/N+E/M'
complete -c zelkpick -l draws -x -d 'Headless: exactly N draws'
complete -c zelkpick -l threads -x -d 'Headless: draw threads'
complete -c zelkpick -l json -d 'Headless: the result as one JSON line'
complete -c zelkpick -l csv -d 'Headless: the tiers as CSV'
complete -c zelkpick -l generator -x -a 'program philox' -d 'Headless: the generator'
complete -c zelkpick -l runs -x -d 'Headless: N runs to the jackpot'
complete -c zelkpick -l plot -r -F -d 'Headless: the charts into FILE.png or FILE.svg'
complete -c zelkpick -l no-chart -d 'Headless: no charts in the text report'
complete -c zelkpick -l save-tickets -r -F -d 'Headless: write the tickets to FILE'
complete -c zelkpick -l no-lists -d 'Headless: no list of tickets and waits in --json'
complete -c zelkpick -l cycle -d "Headless: walk the generator's draw cycle"
complete -c zelkpick -l price -x -d 'Headless: the price of a ticket for a draw'
complete -c zelkpick -l prize -x -d 'Headless: what a tier pays, TIER=AMOUNT'
complete -c zelkpick -l draws-per-week -x -d 'Headless: draws a week'
complete -c zelkpick -l interest -x -d 'Headless: the savings rate a year'
complete -c zelkpick -l pace -x -d 'At most N draws a second'
complete -c zelkpick -l live -d 'Refresh the panel at every clock tick'
