# The R peer of `qvimport` + `freqchart --export`: a table's first column drawn
# as a histogram PNG.
#
# usage: Rscript histogram.R TABLE.csv OUT.png
arguments <- commandArgs(trailingOnly = TRUE)
table <- read.csv(arguments[1], colClasses = "numeric")
png(arguments[2], width = 800, height = 600)
hist(table[[1]], xlab = names(table)[1], main = "")
invisible(dev.off())
