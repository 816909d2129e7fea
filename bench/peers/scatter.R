# The R peer of `qvimport` + `fitchart --export`: a table's first two columns
# drawn as a scatter plot with its least-squares line, a PNG.
#
# usage: Rscript scatter.R TABLE.csv OUT.png
arguments <- commandArgs(trailingOnly = TRUE)
table <- read.csv(arguments[1], colClasses = "numeric")
x <- table[[1]]
y <- table[[2]]
png(arguments[2], width = 800, height = 600)
plot(x, y, pch = ".", xlab = names(table)[1], ylab = names(table)[2])
abline(lm(y ~ x))
invisible(dev.off())
