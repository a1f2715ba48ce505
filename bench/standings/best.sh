# Sourced by the standings benchmarks: `best N COMMAND` prints the best of N wall-clock runs of
# COMMAND (run by bash), in seconds.
best() {
    local runs=$1 best=999999 start end t
    for ((i = 0; i < runs; i++)); do
        start=$(date +%s.%N)
        bash -c "$2"
        end=$(date +%s.%N)
        t=$(echo "$end - $start" | bc -l)
        if (($(echo "$t < $best" | bc -l))); then best=$t; fi
    done
    echo "$best"
}
