# The R peer of `qvstats`: count, range, mean, standard deviation, median and
# percentiles of a table's first column.
#
# usage: Rscript stats.R TABLE.csv
arguments <- commandArgs(trailingOnly = TRUE)
values <- read.csv(arguments[1], colClasses = "numeric")[[1]]
values <- values[!is.na(values)]
groups <- hist(values, plot = FALSE)
print(list(points = length(values), range = range(values), mean = mean(values),
           sd = sd(values), median = median(values),
           percentiles = quantile(values, c(1, 3, 5, 10, 90, 95, 97, 99) / 100),
           group_width = diff(groups$breaks[1:2]),
           mode = groups$mids[which.max(groups$counts)]))
